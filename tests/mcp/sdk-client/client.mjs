// Drives a built tavrin-mcp over stdio with the official TypeScript MCP SDK
// client: connect (initialize + initialized), list tools, ping, list
// resources, read the skill, then every command tool on one command against
// a private tmux server, close. Usage: node client.mjs <tavrin-mcp path>
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import assert from 'node:assert/strict';
import { Client } from '@modelcontextprotocol/sdk/client/index.js';
import { StdioClientTransport } from '@modelcontextprotocol/sdk/client/stdio.js';

const serverPath = process.argv[2];
if (!serverPath) {
  console.error('usage: node client.mjs <tavrin-mcp>');
  process.exit(2);
}

const expectedTools = [
  'list_commands', 'create_command', 'edit_command', 'delete_command', 'run_command',
  'stop_command', 'restart_command', 'query_command_state', 'get_command_log', 'tail_command_log',
];

// Bounded: a hung server fails the test instead of stalling it.
const watchdog = setTimeout(() => {
  console.error('timed out talking to tavrin-mcp');
  process.exit(1);
}, 60_000);

const home = mkdtempSync(join(tmpdir(), "tavrin sdk '"));
let stderr = '';
try {
  // The SDK passes only a few variables of its own environment on: give the
  // server its data root and a UTF-8 locale explicitly.
  const transport = new StdioClientTransport({
    command: serverPath,
    args: [],
    env: {
      TAVRIN_HOME: join(home, 'data'),
      HOME: home,
      XDG_CONFIG_HOME: join(home, 'config'),
      XDG_DATA_HOME: join(home, 'share'),
      TMUX_TMPDIR: home,
      ZDOTDIR: home,
      LANG: 'C.UTF-8',
    },
    stderr: 'pipe',
  });
  transport.stderr?.on('data', (chunk) => { stderr += chunk; });

  const client = new Client({ name: 'tavrin-ctest', version: '1.0.0' });
  await client.connect(transport);

  assert.deepEqual(client.getServerVersion(), { name: 'tavrin', title: 'Tavrin', version: '1.0.0' });
  const capabilities = client.getServerCapabilities();
  assert.deepEqual(capabilities.tools, { listChanged: false });
  assert.deepEqual(capabilities.resources, {});
  assert.match(client.getInstructions(), /skill:\/\/tavrin\/SKILL\.md/);

  const { tools } = await client.listTools();
  assert.deepEqual(tools.map((tool) => tool.name), expectedTools);
  for (const tool of tools) {
    assert.equal(tool.inputSchema.type, 'object');
    assert.equal(tool.inputSchema.additionalProperties, false);
    assert.equal(tool.annotations.title, tool.title);
  }

  assert.deepEqual(await client.ping(), {});

  const { resources } = await client.listResources();
  assert.ok(resources.length >= 1);
  assert.equal(resources[0].uri, 'skill://tavrin/SKILL.md');
  assert.equal(resources[0].mimeType, 'text/markdown');

  const read = await client.readResource({ uri: 'skill://tavrin/SKILL.md' });
  assert.equal(read.contents.length, 1);
  assert.equal(read.contents[0].uri, 'skill://tavrin/SKILL.md');
  assert.ok(read.contents[0].text.startsWith('---\nname: tavrin\n'), read.contents[0].text.slice(0, 40));
  assert.equal(Buffer.byteLength(read.contents[0].text), resources[0].size);

  await exerciseCommandTools(client);

  await client.close();
  assert.equal(stderr, '');
  console.log('tavrin-mcp answered the SDK client');
} catch (error) {
  console.error(error);
  if (stderr) console.error(`server stderr: ${stderr}`);
  process.exitCode = 1;
} finally {
  clearTimeout(watchdog);
  killPrivateTmuxServer();
  rmSync(home, { recursive: true, force: true });
}

// One command through all ten tools, the way an agent would use them.
async function exerciseCommandTools(client) {
  const work = join(home, "work dir 'one'");
  mkdirSync(work, { recursive: true });
  const call = async (name, args) => {
    const result = await client.callTool({ name, arguments: args });
    assert.equal(result.isError, false, `${name}: ${JSON.stringify(result)}`);
    return { text: result.content[0].text, value: result.structuredContent };
  };
  const running = { status: 'running', hasTerminalSession: true };
  const idle = { status: 'idle', hasTerminalSession: true };

  let { text, value } = await call('create_command', {
    workingDirectory: work, command: "printf 'sdk-%s\\n' ready; sleep 60", alias: 'sdk: demo',
  });
  assert.equal(text, 'Created sdk: demo.');
  const { id } = value.command;
  ({ text, value } = await call('list_commands', {}));
  assert.equal(text, 'Listed 1 saved command in workspace order.');
  assert.deepEqual(value.commands.map((command) => [command.id, command.workspaceIDs]), [[id, []]]);
  assert.deepEqual(value.workspaces, []);
  ({ text } = await call('edit_command', { id, alias: 'sdk: worker' }));
  assert.equal(text, 'Updated sdk: worker.');

  ({ text, value } = await call('run_command', { id }));
  assert.equal(text, 'Started sdk: worker.');
  assert.deepEqual(value.state, running);

  // Tail from the start, handing each cursor back, until the line arrives.
  let seen = '';
  let cursor = 0;
  const deadline = Date.now() + 15_000;
  while (!seen.includes('sdk-ready') && Date.now() < deadline) {
    ({ value } = await call('tail_command_log', { id, cursor, waitMilliseconds: 500 }));
    seen += value.log.text;
    cursor = value.log.cursor;
  }
  assert.ok(seen.includes('sdk-ready'), seen);

  ({ text, value } = await call('query_command_state', { id }));
  assert.equal(text, 'sdk: worker is running.');
  ({ text, value } = await call('get_command_log', { id, maximumBytes: 4096 }));
  assert.ok(value.log.text.includes('sdk-ready'));
  assert.equal(text, `Read ${Buffer.byteLength(value.log.text)} log bytes from sdk: worker.`);
  ({ text, value } = await call('stop_command', { id }));
  assert.equal(text, 'Sent SIGTERM to sdk: worker.');
  assert.deepEqual(value.state, idle);
  ({ text, value } = await call('restart_command', { id }));
  assert.equal(text, 'Restarted sdk: worker.');
  assert.deepEqual(value.state, running);
  ({ text, value } = await call('delete_command', { id }));
  assert.equal(text, 'Deleted sdk: worker.');
  assert.equal(value.command.id, id);
  ({ text } = await call('list_commands', { includeRuntime: true }));
  assert.equal(text, 'No commands saved.');

  // A bad argument is a tool result marked as an error, not a protocol error.
  const bad = await client.callTool({ name: 'get_command_log', arguments: { id, maximumBytes: 0 } });
  assert.equal(bad.isError, true);
  assert.deepEqual(bad.content, [{ type: 'text', text: 'maximumBytes must be an integer from 1 to 98304.' }]);
  assert.equal(bad.structuredContent, undefined);
}

// The server's sessions live on a tmux server under this test's own folder.
function killPrivateTmuxServer() {
  const env = { ...process.env, TMUX_TMPDIR: home };
  delete env.TMUX;
  try {
    execFileSync('tmux', ['-L', 'tavrin', '-f', '/dev/null', 'kill-server'], { env, stdio: 'ignore' });
  } catch {
    // No server was running.
  }
}

// Drives a built tavrin-mcp over stdio with the official TypeScript MCP SDK
// client: connect (initialize + initialized), list tools, ping, list
// resources, read the skill, close. Usage: node client.mjs <tavrin-mcp path>
import { mkdtempSync, rmSync } from 'node:fs';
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

  await client.close();
  assert.equal(stderr, '');
  console.log('tavrin-mcp answered the SDK client');
} catch (error) {
  console.error(error);
  if (stderr) console.error(`server stderr: ${stderr}`);
  process.exitCode = 1;
} finally {
  clearTimeout(watchdog);
  rmSync(home, { recursive: true, force: true });
}

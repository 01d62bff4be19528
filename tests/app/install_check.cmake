# An install into a fresh prefix holds both programs, the resources, the
# desktop entry and the icon, and the installed app passes its self-check
# without a display. Run by CTest with -DBUILD=<build tree> -DPREFIX=<folder>.
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX} RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "install failed: ${status}")
endif()
foreach(file bin/tavrin bin/tavrin-mcp share/tavrin/TavrinMenuBarTemplate.png share/tavrin/TavrinMenuBarTemplate@2x.png
             share/tavrin/tavrin.css share/tavrin/mcp/skills/tavrin/SKILL.md share/applications/com.tavrin.app.desktop
             share/icons/hicolor/128x128/apps/com.tavrin.app.png)
  if(NOT EXISTS ${PREFIX}/${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
# The list the updater goes by names every installed file, under the prefix,
# and the same with a staging DESTDIR.
file(STRINGS ${PREFIX}/share/tavrin/installed-files listed)
foreach(file bin/tavrin bin/tavrin-mcp share/tavrin/tavrin.css share/tavrin/mcp/skills/tavrin/SKILL.md
             share/applications/com.tavrin.app.desktop share/icons/hicolor/128x128/apps/com.tavrin.app.png)
  if(NOT file IN_LIST listed)
    message(FATAL_ERROR "not in the list of installed files: ${file}")
  endif()
endforeach()
foreach(entry IN LISTS listed)
  if(entry MATCHES "^/" OR entry MATCHES "(^|/)\\.\\.?(/|$)" OR NOT EXISTS ${PREFIX}/${entry})
    message(FATAL_ERROR "the list of installed files names ${entry}")
  endif()
endforeach()
file(REMOVE_RECURSE ${PREFIX}-staged)
execute_process(COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${PREFIX}-staged
                        ${CMAKE_COMMAND} --install ${BUILD} --prefix /opt/tavrin
                RESULT_VARIABLE status OUTPUT_QUIET)
file(STRINGS ${PREFIX}-staged/opt/tavrin/share/tavrin/installed-files staged)
file(REMOVE_RECURSE ${PREFIX}-staged)
if(NOT status EQUAL 0 OR NOT staged STREQUAL listed)
  message(FATAL_ERROR "a staged install lists other files: ${status} ${staged}")
endif()

file(READ ${PREFIX}/share/applications/com.tavrin.app.desktop entry)
if(NOT entry MATCHES "MimeType=x-scheme-handler/tavrin;")
  message(FATAL_ERROR "the desktop entry does not handle tavrin links")
endif()
execute_process(COMMAND env -u DISPLAY -u WAYLAND_DISPLAY TAVRIN_HOME=${PREFIX}/no-data
                        ${PREFIX}/bin/tavrin --validate-packaged-resources
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT status EQUAL 0 OR NOT output STREQUAL "Packaged resources validated.\n" OR EXISTS ${PREFIX}/no-data)
  message(FATAL_ERROR "self-check: ${status} ${output} ${errors}")
endif()

# Everything the program finds relative to its own folder is copied into the program folder of
# the build (build/bin) and installed as one folder under the prefix, with links to the programs
# in <prefix>/bin: config.ini, the language files, the report templates and the help pages.
include(GNUInstallDirs)
set(FORGE_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/norvessa-image-forge)

set(FORGE_REPORT_TEMPLATES
  byte-backup.html
  iso-extractor.html
  iso-creator.html
  iso-burner.html)

file(GLOB FORGE_LANGUAGE_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/Languages/*.ini)
file(GLOB_RECURSE FORGE_HELP_FILES CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}/Help
  ${CMAKE_SOURCE_DIR}/Help/*)

set(_forge_folder_outputs)
function(_forge_copy_into_program_folder source relative)
  set(out ${FORGE_PROGRAM_DIR}/${relative})
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${source} ${out}
    DEPENDS ${source}
    COMMENT "Program folder: ${relative}" VERBATIM)
  set(_forge_folder_outputs ${_forge_folder_outputs} ${out} PARENT_SCOPE)
endfunction()

_forge_copy_into_program_folder(${CMAKE_SOURCE_DIR}/config.ini config.ini)
foreach(lang ${FORGE_LANGUAGE_FILES})
  get_filename_component(name ${lang} NAME)
  _forge_copy_into_program_folder(${lang} Languages/${name})
endforeach()
foreach(tpl ${FORGE_REPORT_TEMPLATES})
  _forge_copy_into_program_folder(${CMAKE_SOURCE_DIR}/ReportTheme/${tpl} ReportTheme/${tpl})
endforeach()
foreach(page ${FORGE_HELP_FILES})
  _forge_copy_into_program_folder(${CMAKE_SOURCE_DIR}/Help/${page} Help/${page})
endforeach()
add_custom_target(program_folder ALL DEPENDS ${_forge_folder_outputs})

# config.ini is the one file of the folder that a user changes. It is installed among the
# system's settings, /etc/norvessa-image-forge/ for the prefix /usr and <prefix>/etc/... for any
# other, where a package upgrade or a later install keeps a changed one, and the program folder
# links to it. The place is worked out when installing, as `cmake --install --prefix` may change
# the prefix. (file(INSTALL) puts DESTDIR in front of its destination itself.)
install(CODE "
  # A link from /usr to /etc names its target in full; one inside the prefix is relative, so
  # that the installed tree may move.
  if(CMAKE_INSTALL_PREFIX STREQUAL \"/usr\")
    set(_forge_config_folder /etc/norvessa-image-forge)
    set(_forge_link /etc/norvessa-image-forge/config.ini)
  else()
    set(_forge_config_folder \"\${CMAKE_INSTALL_PREFIX}/etc/norvessa-image-forge\")
    file(RELATIVE_PATH _forge_link \"\${CMAKE_INSTALL_PREFIX}/${FORGE_INSTALL_DIR}\"
         \"\${_forge_config_folder}/config.ini\")
  endif()
  if(EXISTS \"\$ENV{DESTDIR}\${_forge_config_folder}/config.ini\")
    message(STATUS \"Keeping: \$ENV{DESTDIR}\${_forge_config_folder}/config.ini\")
  else()
    file(INSTALL \"${CMAKE_SOURCE_DIR}/config.ini\" DESTINATION \"\${_forge_config_folder}\")
  endif()
  file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${FORGE_INSTALL_DIR}\")
  file(CREATE_LINK \"\${_forge_link}\"
       \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${FORGE_INSTALL_DIR}/config.ini\" SYMBOLIC)")
install(FILES ${FORGE_LANGUAGE_FILES} DESTINATION ${FORGE_INSTALL_DIR}/Languages)
list(TRANSFORM FORGE_REPORT_TEMPLATES PREPEND ${CMAKE_SOURCE_DIR}/ReportTheme/ OUTPUT_VARIABLE _forge_tpl_paths)
install(FILES ${_forge_tpl_paths} DESTINATION ${FORGE_INSTALL_DIR}/ReportTheme)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/Help DESTINATION ${FORGE_INSTALL_DIR})

# Installs a program of the program folder and links it from <prefix>/bin.
function(forge_install_program target)
  install(TARGETS ${target} RUNTIME DESTINATION ${FORGE_INSTALL_DIR})
  install(CODE "
    file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    file(CREATE_LINK \"../${FORGE_INSTALL_DIR}/${target}\"
         \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${target}\" SYMBOLIC)")
endfunction()

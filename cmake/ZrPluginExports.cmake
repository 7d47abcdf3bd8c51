# zr_export_plugin_interface(<executable>): the program side of the plug-in
# interface. The exported functions go in as objects, and the executable
# exports them (the ZR functions of plugin/zrplugin.h) and nothing else, for
# the plug-ins it loads to resolve at load time.
function(zr_export_plugin_interface target)
  target_link_libraries(${target} PRIVATE zr_plugin_exports)
  set_target_properties(${target} PROPERTIES ENABLE_EXPORTS ON)
  # The fuzzing build's clang links the sanitizer runtimes into the
  # executable, where the instrumented shared objects must still find them:
  # there it exports everything.
  if(NOT ZR_BUILD_FUZZ)
    target_link_options(${target} PRIVATE "LINKER:--version-script=${CMAKE_SOURCE_DIR}/plugin/zrplugin_exports.map")
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/plugin/zrplugin_exports.map)
  endif()
endfunction()

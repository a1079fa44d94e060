# The generated views: every ui/views/<family>_views.json becomes
# ${CMAKE_BINARY_DIR}/generated/src/ui/views/<family>_views.{h,cpp} (tools/view_gen), compiled
# into the ui library and included as "ui/views/<family>_views.h".
function(tonerun_add_generated_views)
  set(out_dir "${CMAKE_BINARY_DIR}/generated/src/ui/views")
  file(MAKE_DIRECTORY "${out_dir}")
  set(kinds "${CMAKE_SOURCE_DIR}/ui/views/view_kinds.json")
  file(GLOB schemas CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/ui/views/*_views.json")
  set(generated)
  foreach(schema IN LISTS schemas)
    get_filename_component(name "${schema}" NAME_WE)
    set(outputs "${out_dir}/${name}.h" "${out_dir}/${name}.cpp")
    add_custom_command(
      OUTPUT ${outputs}
      COMMAND view_gen "${kinds}" "${schema}" "${out_dir}"
      DEPENDS ${schemas} "${kinds}" view_gen
      COMMENT "Generating the views of ${name}.json"
      VERBATIM)
    list(APPEND generated ${outputs})
  endforeach()
  target_sources(tonerun_ui PRIVATE ${generated})
  target_include_directories(tonerun_ui PUBLIC "${CMAKE_BINARY_DIR}/generated/src")
endfunction()

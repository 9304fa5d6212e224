# bd_embed_resources(TARGET DIR)
#
# Embeds every file below DIR into TARGET, readable at run time through
# bd::res (internal/base/resources.h) under its path relative to DIR.
# The generated source is part of the target itself, so its registration is
# never dropped by the linker. It carries a hash of every file, so a changed
# resource also changes the source that ccache sees.
function(bd_embed_resources target dir)
  get_filename_component(dir ${dir} ABSOLUTE)
  file(GLOB_RECURSE files CONFIGURE_DEPENDS LIST_DIRECTORIES false ${dir}/*)
  list(FILTER files EXCLUDE REGEX "/\\.[^/]*$")
  list(SORT files)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.cpp)
  string(REPLACE ";" "|" file_arg "${files}")
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DOUT=${out} -DROOT=${dir} -DTAG=${target} "-DFILES=${file_arg}" -DCOFF=${WIN32}
            -P ${CMAKE_SOURCE_DIR}/cmake/embed.cmake
    DEPENDS ${files} ${CMAKE_SOURCE_DIR}/cmake/embed.cmake
    COMMENT "Embedding resources of ${target}"
    VERBATIM)
  target_sources(${target} PRIVATE ${out})
endfunction()

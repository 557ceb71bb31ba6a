# Build-time art: SVG sources rendered by rsvg-convert, then turned into BMP / ICO files by vqskinbmp.
find_program(VQ_RSVG_CONVERT rsvg-convert)
if(NOT VQ_RSVG_CONVERT)
  message(FATAL_ERROR "rsvg-convert not found: the skins and the program's pictures are made from SVG "
                      "at build time. Install the Debian package librsvg2-bin (scripts/deps does).")
endif()

# vq_render_png(<svg> <png> [SIZE n]): renders the SVG at its own size, or n x n pixels.
function(vq_render_png svg png)
  cmake_parse_arguments(ARG "" "SIZE" "" ${ARGN})
  set(size_args)
  if(ARG_SIZE)
    set(size_args -w ${ARG_SIZE} -h ${ARG_SIZE})
  endif()
  get_filename_component(dir ${png} DIRECTORY)
  file(RELATIVE_PATH shown ${CMAKE_SOURCE_DIR} ${svg})
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${VQ_RSVG_CONVERT} ${size_args} -o ${png} ${svg}
    DEPENDS ${svg}
    COMMENT "Rendering ${shown}"
    VERBATIM)
endfunction()

# vq_convert_art(<mode> <png> <outputs...> [BACKGROUND RRGGBB]): runs vqskinbmp in mode flat,
# masked (outputs: image and mask) or indexed.
function(vq_convert_art mode png)
  cmake_parse_arguments(ARG "" "BACKGROUND" "" ${ARGN})
  set(outputs ${ARG_UNPARSED_ARGUMENTS})
  set(extra)
  if(ARG_BACKGROUND)
    set(extra ${ARG_BACKGROUND})
  endif()
  list(GET outputs 0 first)
  get_filename_component(dir ${first} DIRECTORY)
  add_custom_command(OUTPUT ${outputs}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND vqskinbmp ${mode} ${png} ${outputs} ${extra}
    DEPENDS ${png} vqskinbmp
    COMMENT "Converting ${first}"
    VERBATIM)
endfunction()

# vq_copy_file(<source> <destination>): copies at build time whenever the source changes.
function(vq_copy_file src dst)
  add_custom_command(OUTPUT ${dst}
    COMMAND ${CMAKE_COMMAND} -E copy ${src} ${dst}
    DEPENDS ${src}
    VERBATIM)
endfunction()

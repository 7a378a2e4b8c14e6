# jx_add_library(<name> [FOLDER <folder>] [EXCLUDE <folder>...] [DEPENDS <targets>...])
# One static library jx_<name> from every source below src/<folder> (default:
# src/<name>) except those below the EXCLUDE folders (which another library
# owns), linked with the libraries it depends on (its own and the outside
# ones). A folder without sources yet makes no library.
function(jx_add_library folder)
  cmake_parse_arguments(ARG "" "FOLDER" "DEPENDS;EXCLUDE" ${ARGN})
  set(dir ${folder})
  if(ARG_FOLDER)
    set(dir ${ARG_FOLDER})
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/src/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/src/${dir}/*.c)
  list(FILTER sources EXCLUDE REGEX "/src/app/main\\.cpp$")
  foreach(excluded ${ARG_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX "/src/${excluded}/")
  endforeach()
  if(NOT sources)
    return()  # a subsystem whose code has not landed yet
  endif()
  set(name jx_${folder})
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  if(JX_LIBRARY_PCH)
    target_precompile_headers(${name} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/LibraryPch.h)
  endif()
  set(deps)
  foreach(dep ${ARG_DEPENDS})
    if(TARGET ${dep} OR NOT dep MATCHES "^jx_")
      list(APPEND deps ${dep})
    endif()
  endforeach()
  target_link_libraries(${name} PUBLIC ${deps})
endfunction()

# jx_add_header_library(<folder> [DEPENDS <targets>...])
# A header-only library jx_<folder> of src/<folder>.
function(jx_add_header_library folder)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  set(name jx_${folder})
  add_library(${name} INTERFACE)
  target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} INTERFACE ${ARG_DEPENDS})
endfunction()

# jx_link(<target> <folder>...): links the libraries of the folders that exist,
# with everything they depend on.
function(jx_link target)
  foreach(folder ${ARGN})
    if(TARGET jx_${folder})
      target_link_libraries(${target} PRIVATE jx_${folder})
    endif()
  endforeach()
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/src)
endfunction()

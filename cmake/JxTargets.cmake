# jx_add_library(<folder> [DEPENDS <targets>...])
# One static library jx_<folder> from every source below src/<folder>.
function(jx_add_library folder)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/src/${folder}/*.cpp ${CMAKE_SOURCE_DIR}/src/${folder}/*.c)
  list(FILTER sources EXCLUDE REGEX "/src/app/main\\.cpp$")
  if(NOT sources)
    return()  # a subsystem whose code has not landed yet
  endif()
  set(name jx_${folder})
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
  set_property(GLOBAL APPEND PROPERTY JX_LIBRARIES ${name})
endfunction()

# All project libraries in one rescanning group, so back-calls between
# subsystems link whatever the order.
function(jx_link_all target)
  get_property(libs GLOBAL PROPERTY JX_LIBRARIES)
  string(REPLACE ";" "," libs_csv "${libs}")
  target_link_libraries(${target} PRIVATE "$<LINK_GROUP:RESCAN,${libs_csv}>")
  foreach(lib ${libs})
    get_target_property(deps ${lib} INTERFACE_LINK_LIBRARIES)
    if(deps)
      target_link_libraries(${target} PRIVATE ${deps})
    endif()
  endforeach()
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/src)
endfunction()

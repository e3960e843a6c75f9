# Shared CMake helpers.

# zor_add_library(<target> SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
# A static library whose folder is its public include root.
function(zor_add_library target)
  cmake_parse_arguments(A "" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  add_library(${target} STATIC ${A_SOURCES})
  target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${A_PUBLIC_LIBS} PRIVATE ${A_PRIVATE_LIBS})
endfunction()

# zor_add_resources(<target> <file.qrc> ...)
# Compiles Qt resource files into an object library whose objects every
# consumer of <target> links directly, so the resources register themselves
# at start-up without Q_INIT_RESOURCE calls (static archives would drop them).
function(zor_add_resources target)
  set(res ${target}_res)
  add_library(${res} OBJECT ${ARGN})
  set_target_properties(${res} PROPERTIES AUTORCC ON AUTOMOC OFF AUTOUIC OFF)
  target_link_libraries(${res} PRIVATE Qt5::Core)
  target_sources(${target} INTERFACE $<TARGET_OBJECTS:${res}>)
  add_dependencies(${target} ${res})
endfunction()

# zor_link_if_targets(<target> <scope> <lib>...): link the libraries that exist.
function(zor_link_if_targets target scope)
  foreach(lib IN LISTS ARGN)
    if(TARGET ${lib})
      target_link_libraries(${target} ${scope} ${lib})
    endif()
  endforeach()
endfunction()

# zor_libyuv: libyuv as an imported target (it ships no CMake or pkg-config
# files). Any folder that needs it calls this first.
function(zor_find_libyuv)
  if(NOT TARGET zor_libyuv)
    find_path(LIBYUV_INCLUDE_DIR libyuv.h REQUIRED)
    find_library(LIBYUV_LIBRARY yuv REQUIRED)
    add_library(zor_libyuv INTERFACE IMPORTED GLOBAL)
    target_include_directories(zor_libyuv INTERFACE ${LIBYUV_INCLUDE_DIR})
    target_link_libraries(zor_libyuv INTERFACE ${LIBYUV_LIBRARY})
  endif()
endfunction()

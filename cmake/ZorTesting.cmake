# zor_add_test(<name> SOURCES ... [LIBS ...] [XVFB] [TIMEOUT s] [ENV k=v ...])
# Builds one QtTest executable and registers it with CTest.
# Plain tests run with the offscreen platform (Qt Quick in software); XVFB tests (web views, GL)
# run under their own xvfb-run display. Every test gets a private HOME and
# XDG_RUNTIME_DIR under the build folder so nothing touches the real user.
find_program(XVFB_RUN xvfb-run)

function(zor_add_test name)
  cmake_parse_arguments(A "XVFB" "TIMEOUT" "SOURCES;LIBS;ENV" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/bin)
  target_link_libraries(${name} PRIVATE Qt5::Test zor_testsupport ${A_LIBS})
  target_compile_definitions(${name} PRIVATE
    ZOR_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    ZOR_BINARY_DIR="${CMAKE_BINARY_DIR}"
    ZOR_APP_DIR="${ZOR_APP_DIR}")

  set(home ${CMAKE_BINARY_DIR}/testhome/${name})
  set(runtime ${CMAKE_BINARY_DIR}/testhome/${name}-runtime)
  file(MAKE_DIRECTORY ${home} ${runtime})
  file(CHMOD ${runtime} DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

  if(A_XVFB)
    if(NOT XVFB_RUN)
      message(FATAL_ERROR "xvfb-run is needed for ${name}: run tools/install-deps.sh")
    endif()
    add_test(NAME ${name} COMMAND ${XVFB_RUN} -a -s "-screen 0 1920x1080x24" $<TARGET_FILE:${name}>)
    set(platform "QT_QPA_PLATFORM=xcb")
  else()
    add_test(NAME ${name} COMMAND $<TARGET_FILE:${name}>)
    # Without a display there is no OpenGL: Qt Quick views (video tiles, the
    # classroom's board) render in software.
    set(platform "QT_QPA_PLATFORM=offscreen;QT_QUICK_BACKEND=software")
  endif()
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES
    TIMEOUT ${A_TIMEOUT}
    ENVIRONMENT "${platform};HOME=${home};XDG_RUNTIME_DIR=${runtime};QTWEBENGINE_DISABLE_SANDBOX=1;QT_LOGGING_RULES=qt.qpa.*=false;${A_ENV}")
endfunction()

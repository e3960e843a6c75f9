# zor_add_test(<name> SOURCES ... [LIBS ...] [XVFB] [TIMEOUT s] [ENV k=v ...])
# Builds one QtTest executable and registers it with CTest.
# Plain tests run with the offscreen platform (Qt Quick in software); XVFB tests (web views, GL)
# get an Xvfb display of their own. Every run of a test starts in a fresh folder
# of its own, build/testrun/<name> (tests/support/own-folder.sh): a copy of the
# program's folder (config.ini, ca-bundle.crt, pages... are its alone), a copy
# of the built programs' folder (zortest::appDir()), HOME and XDG_RUNTIME_DIR,
# so nothing touches the real user and no two tests share a writable file.
find_program(XVFB_PROGRAM Xvfb)
set(ZOR_OWN_FOLDER ${CMAKE_SOURCE_DIR}/tests/support/own-folder.sh)

function(zor_add_test name)
  cmake_parse_arguments(A "XVFB" "TIMEOUT" "SOURCES;LIBS;ENV" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/bin)
  target_link_libraries(${name} PRIVATE Qt5::Test zor_testsupport ${A_LIBS})
  target_compile_definitions(${name} PRIVATE
    ZOR_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    ZOR_BINARY_DIR="${CMAKE_BINARY_DIR}"
    ZOR_APP_DIR="${ZOR_APP_DIR}")

  set(folder ${CMAKE_BINARY_DIR}/testrun/${name})
  if(A_XVFB)
    if(NOT XVFB_PROGRAM)
      message(FATAL_ERROR "Xvfb is needed for ${name}: run tools/install-deps.sh")
    endif()
    add_test(NAME ${name} COMMAND bash ${ZOR_OWN_FOLDER} --xvfb --app ${ZOR_APP_DIR} ${folder} $<TARGET_FILE:${name}>)
    set(platform "QT_QPA_PLATFORM=xcb")
  else()
    add_test(NAME ${name} COMMAND bash ${ZOR_OWN_FOLDER} --app ${ZOR_APP_DIR} ${folder} $<TARGET_FILE:${name}>)
    # Without a display there is no OpenGL: Qt Quick views (video tiles, the
    # classroom's board) render in software.
    set(platform "QT_QPA_PLATFORM=offscreen;QT_QUICK_BACKEND=software")
  endif()
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES
    TIMEOUT ${A_TIMEOUT}
    ENVIRONMENT "${platform};QTWEBENGINE_DISABLE_SANDBOX=1;QT_LOGGING_RULES=qt.qpa.*=false;${A_ENV}")
endfunction()

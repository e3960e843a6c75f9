# Each program is defined by its own folder (thin main.cpp); here it also gets
# every library of its deliverable that exists, so a newly added library only
# needs its own CMakeLists.txt.
set(ZOR_CLASSROOM_LIBS
  zor_classroom_shell zor_classroom_window zor_classroom_widgets zor_classroom_messaging zor_classroom_media zor_classroom_topbar
  zor_whiteboard zor_board zor_notes zor_bridge zor_bridge_classroom zor_classroom_courseware zor_student_devices zor_inkrelay)
set(ZOR_STUDENT_LIBS
  zor_student_shell zor_student_web zor_student_replay zor_student_devices zor_bridge
  zor_student_updater)

if(TARGET ZorLiveRoomStu)
  zor_link_if_targets(ZorLiveRoomStu PRIVATE ${ZOR_CLASSROOM_LIBS})
endif()
if(TARGET zorjw1v1_Student)
  zor_link_if_targets(zorjw1v1_Student PRIVATE ${ZOR_STUDENT_LIBS})
endif()

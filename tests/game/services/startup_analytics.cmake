# Tests of Firebase start-up and the analytics handler.
add_executable(mudroad_firebase_startup_tests
  ${CMAKE_CURRENT_LIST_DIR}/firebase_startup_analytics_test.cpp
)
target_link_libraries(mudroad_firebase_startup_tests PRIVATE mudroad_game_services_startup GTest::gtest_main)
gtest_discover_tests(mudroad_firebase_startup_tests DISCOVERY_MODE PRE_TEST)

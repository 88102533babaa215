# Tests of the placement layer, over the real ad controller and the simulated SDKs.
add_executable(mudroad_placement_tests
  placement/ads_wrapper_instance_test.cpp
  placement/analytics_forwarding_test.cpp
  placement/connectivity_watch_test.cpp
  placement/placement_numbers_test.cpp
  placement/placement_routing_test.cpp
  placement/placement_screens_test.cpp
  placement/rewarded_placements_test.cpp
  placement/runtime_commercial_test.cpp
  # the Bootstrap screens of the wrapper, built as the game builds them
  ${PROJECT_SOURCE_DIR}/scenes/services/placement_services.cpp
)
target_link_libraries(mudroad_placement_tests PRIVATE mudroad_game_placement GTest::gtest_main)
gtest_discover_tests(mudroad_placement_tests DISCOVERY_MODE PRE_TEST)

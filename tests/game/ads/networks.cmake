# Tests of the ad controller, the AdMob and MAX managers, revenue reporting and the ad content.
add_executable(mudroad_ad_network_tests
  ${CMAKE_CURRENT_LIST_DIR}/ads_controller_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/admob_manager_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/admob_consent_app_open_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/max_mediation_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ad_revenue_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ad_content_test.cpp
)
target_link_libraries(mudroad_ad_network_tests PRIVATE mudroad_game_ads GTest::gtest_main)
gtest_discover_tests(mudroad_ad_network_tests DISCOVERY_MODE PRE_TEST)

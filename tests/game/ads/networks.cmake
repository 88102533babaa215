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

# The ads scenario once more, then what its session reported: the launch event and the paid
# impressions with the revenue figures (AdMob 1,500 micros -> 0.0015, eCPM 1.5; MAX 0.0021 -> eCPM 2.1).
if(TARGET mudroad)
  set(MUDROAD_ADS_SCENARIO_DATA ${CMAKE_CURRENT_BINARY_DIR}/data/ads_fresh_start_reports)
  add_test(NAME scenario.ads_fresh_start.reports
    COMMAND sh -c [=[
      rm -rf "$1" && "$2" --headless --data-dir "$1" --script "$3" > /dev/null &&
      grep -q '"event":"app_open"' "$1/analytics.jsonl" &&
      grep -q '"ad_platform":"AdMob","ad_source":"AdMob","ad_unit_name":"ca-app-pub-3940256099942544/1033173712","ad_format":"Interstitial Ad","value":0.0015,"currency":"USD"' "$1/analytics.jsonl" &&
      grep -q '"ad_platform":"AppLovin","ad_source":"AppLovin","ad_unit_name":"MAX-ANDROID-REWARDED","ad_format":"REWARDED","value":0.0021,"currency":"USD"' "$1/analytics.jsonl" &&
      grep -q '"ad_platform":"ADMOB".*"ad_type":3,"ad_ecpm":1.5' "$1/attribution.jsonl" &&
      grep -q '"mediation_platform":"max".*"ad_type":1,"ad_ecpm":2.09999990' "$1/attribution.jsonl"
    ]=] scenario ${MUDROAD_ADS_SCENARIO_DATA} $<TARGET_FILE:mudroad> ${PROJECT_SOURCE_DIR}/tests/scenarios/ads_fresh_start.play)
  set_tests_properties(scenario.ads_fresh_start.reports PROPERTIES TIMEOUT 120)
endif()

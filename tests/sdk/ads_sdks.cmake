# Tests of the simulated ad SDKs, the attribution SDK and Firebase App/Analytics.
add_executable(ads_sdk_tests
  ${CMAKE_CURRENT_LIST_DIR}/gma/gma_full_screen_tests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gma/gma_banner_consent_tests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/max/max_sdk_tests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/attribution/attribution_tests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/firebase/firebase_app_analytics_tests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ads_commands_tests.cpp
  # the play-script groups, built here without the rest of the app
  ${PROJECT_SOURCE_DIR}/app/commands/ads_commands.cpp
  ${PROJECT_SOURCE_DIR}/app/commands/firebase_commands.cpp
)
target_link_libraries(ads_sdk_tests PRIVATE
  mudroad_sdk_gma mudroad_sdk_max mudroad_sdk_attribution mudroad_sdk_firebase_app GTest::gtest_main)
gtest_discover_tests(ads_sdk_tests)

# Tests of the simulated ad SDKs, the attribution SDK and Firebase App/Analytics.
add_executable(ads_sdk_tests
  gma/gma_full_screen_tests.cpp
  gma/gma_banner_consent_tests.cpp
  max/max_sdk_tests.cpp
  attribution/attribution_tests.cpp
  firebase/firebase_app_analytics_tests.cpp
  ads_commands_tests.cpp
  # the play-script groups, built here without the rest of the app
  ${PROJECT_SOURCE_DIR}/app/commands/ads_commands.cpp
  ${PROJECT_SOURCE_DIR}/app/commands/firebase_commands.cpp
)
target_link_libraries(ads_sdk_tests PRIVATE
  mudroad_sdk_gma mudroad_sdk_max mudroad_sdk_attribution mudroad_sdk_firebase_app GTest::gtest_main)
target_compile_definitions(ads_sdk_tests PRIVATE MUDROAD_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
gtest_discover_tests(ads_sdk_tests)

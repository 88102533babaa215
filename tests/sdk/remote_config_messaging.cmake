# Tests of the simulated Remote Config, Cloud Messaging and Android permission services.
add_executable(remote_config_messaging_sdk_tests
  firebase/remote_config_sim_tests.cpp
  firebase/remote_config_template_tests.cpp
  firebase/messaging_sim_tests.cpp
  android/android_sim_tests.cpp
)
target_link_libraries(remote_config_messaging_sdk_tests PRIVATE mudroad_sdk_firebase_rc_msg mudroad_sdk_android GTest::gtest_main)
gtest_discover_tests(remote_config_messaging_sdk_tests)

# Simulated Firebase Remote Config and Cloud Messaging.
add_library(mudroad_sdk_firebase_rc_msg
  remote_config/remote_config.cpp
  remote_config/remote_config_template.cpp
  messaging/messaging.cpp
)
target_include_directories(mudroad_sdk_firebase_rc_msg PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(mudroad_sdk_firebase_rc_msg PUBLIC mudroad_engine PRIVATE nlohmann_json::nlohmann_json)

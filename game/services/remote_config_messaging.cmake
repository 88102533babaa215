# Remote configuration and push messaging handlers.
add_library(mudroad_game_services_remote
  firebase_remote_config_handler.cpp
  firebase_messaging_handler.cpp
  remote_config_records.cpp
  remote_config_text.cpp
  remote_config_operations.cpp
)
target_include_directories(mudroad_game_services_remote PUBLIC ${PROJECT_SOURCE_DIR})
# The handlers read AdsController::Instance (header only) and wait for the Firebase start-up and
# analytics handlers of mudroad_game_services_startup.
target_link_libraries(mudroad_game_services_remote
  PUBLIC mudroad_engine mudroad_sdk_firebase_rc_msg mudroad_sdk_android mudroad_game_services_startup
  PRIVATE nlohmann_json::nlohmann_json)

# Firebase start-up and analytics handlers.
add_library(mudroad_game_services_startup
  ${CMAKE_CURRENT_LIST_DIR}/firebase_initializer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/firebase_analytics_handler.cpp
)
target_include_directories(mudroad_game_services_startup PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(mudroad_game_services_startup PUBLIC mudroad_engine mudroad_sdk_firebase_app)

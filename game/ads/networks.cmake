# Ad controller, AdMob and MAX managers and revenue reporting.
add_library(mudroad_game_ads
  ${CMAKE_CURRENT_LIST_DIR}/ads_controller.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ads_controller_countdown.cpp
  ${CMAKE_CURRENT_LIST_DIR}/admob_manager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/admob_banners.cpp
  ${CMAKE_CURRENT_LIST_DIR}/admob_full_screen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/admob_startup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/admob_app_open.cpp
  ${CMAKE_CURRENT_LIST_DIR}/max_mediation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/max_full_screen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ad_revenue.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ad_content.cpp
)
target_include_directories(mudroad_game_ads PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(mudroad_game_ads PUBLIC
  mudroad_engine mudroad_game_core mudroad_sdk_gma mudroad_sdk_max mudroad_sdk_attribution
  mudroad_game_services_startup nlohmann_json::nlohmann_json)

# The placement layer AdsWrapper: banners, interstitial screens, the runtime commercial, rewarded
# placements, the connectivity watch and analytics forwarding.
add_library(mudroad_game_placement
  placement/ads_wrapper.cpp
  placement/ads_wrapper_analytics.cpp
  placement/ads_wrapper_connectivity.cpp
  placement/ads_wrapper_interstitials.cpp
  placement/ads_wrapper_operations.cpp
  placement/ads_wrapper_remote_banners.cpp
  placement/ads_wrapper_rewarded.cpp
  placement/ads_wrapper_runtime_commercial.cpp
  placement/placement_numbers.cpp
)
target_include_directories(mudroad_game_placement PUBLIC ${PROJECT_SOURCE_DIR})
# The services libraries are defined in game/services, after this folder; CMake resolves them at
# generate time.
target_link_libraries(mudroad_game_placement PUBLIC
  mudroad_engine
  mudroad_game_core
  mudroad_game_ads
  mudroad_game_services_remote
  mudroad_game_services_startup
  mudroad_sdk_android)

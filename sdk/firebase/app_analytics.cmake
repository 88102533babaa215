# Simulated Firebase App (dependency check) and Firebase Analytics.
add_library(mudroad_sdk_firebase_app
  app/firebase_app.cpp
  analytics/firebase_analytics.cpp
)
target_link_libraries(mudroad_sdk_firebase_app PUBLIC mudroad_engine nlohmann_json::nlohmann_json)

#!/bin/sh
# Bad values in the shipped content and simulation files: each case copies content/ and sim/, breaks
# one value, runs the game headless and checks it says so in one error line naming the file and the
# field. Content errors stop start-up; a bad simulation file leaves the built-in defaults, so the ad
# networks start, the consent panel appears and Firebase initialises.
# usage: bad_files.sh MUDROAD SOURCE_DIR WORK_DIR
set -u
game=$1 source=$2 work=$3
failed=0

starts_script='frames 3
expect-active ConsentPanel
click YesButton
wait 8
expect-log Google Mobile Ads initialization complete.
expect-log MAX SDK Initialized
expect-log [Firebase] Initialized successfully.'

# case NAME FILE FROM TO OUTCOME(stops|fails|starts) EXPECTED-ERROR
# ("stops" and "fails" alike: start-up stops and the game exits with a non-zero code)
case_() {
    name=$1 file=$2 from=$3 to=$4 outcome=$5 expected=$6
    dir=$work/$name
    rm -rf "$dir" && mkdir -p "$dir" && cp -r "$source/content" "$source/sim" "$dir/"
    # Replace the first occurrence only, as a literal text.
    FROM=$from TO=$to perl -0pi -e 's/\Q$ENV{FROM}\E/$ENV{TO}/' "$dir/$file"
    if cmp -s "$source/$file" "$dir/$file"; then
        echo "FAIL $name: the fixture did not change $file"; failed=1; return
    fi
    printf '%s\n' "$starts_script" > "$dir/play"
    "$game" --headless --content-dir "$dir" --data-dir "$dir/data" --script "$dir/play" > "$dir/out" 2> "$dir/err"
    status=$?
    errors=$(grep -c '^\[error\]' "$dir/err")
    if [ "$errors" -ne 1 ] || ! grep -qF "[error] $dir/$expected" "$dir/err"; then
        echo "FAIL $name: expected one error line ending \"$expected\", got:"; sed 's/^/    /' "$dir/err"; failed=1; return
    fi
    if { [ "$outcome" = stops ] || [ "$outcome" = fails ]; } && [ $status -eq 0 ]; then
        echo "FAIL $name: the game exited 0 after bad content stopped start-up"; failed=1; return
    fi
    if [ "$outcome" = stops ] || [ "$outcome" = fails ]; then
        # Start-up stopped before the script's expectations ran, with the closing line.
        if ! tail -n 1 "$dir/out" | grep -qx '0 passed, 0 failed'; then
            echo "FAIL $name: the game did not stop at start-up:"; sed 's/^/    /' "$dir/out"; failed=1; return
        fi
    elif [ $status -ne 0 ] || ! tail -n 1 "$dir/out" | grep -qx '4 passed, 0 failed'; then
        echo "FAIL $name: the game did not start from the built-in defaults (exit $status):"; sed 's/^/    /' "$dir/out"; failed=1; return
    fi
    echo "ok   $name"
}

case_ controller_overflow content/ads_controller.json '"intervalMinutes": 5' '"intervalMinutes": 1e400' stops \
    'content/ads_controller.json: controller.internetCheck.intervalMinutes: the number 1e400 is too large'
case_ controller_overflow_in_unknown_key content/ads_controller.json '{' '{"unused": -1e400,' stops \
    'content/ads_controller.json: unused: the number -1e400 is too large'
case_ controller_count_wraps content/ads_controller.json '"CountdownTime": 3' '"CountdownTime": 4294967299' stops \
    'content/ads_controller.json: controller.loading.CountdownTime: expected a whole number from 0 to 30, got 4294967299'
case_ units_overflow_in_unknown_key content/ad_units.json '{' '{"spare": 1e400,' stops \
    'content/ad_units.json: spare: the number 1e400 is too large'
case_ sim_ads_overflow sim/ads.json '"loadLatencySeconds": 0.5' '"loadLatencySeconds": 1e400' starts \
    'sim/ads.json: admob.loadLatencySeconds: the number 1e400 is too large'
case_ sim_ads_count_wraps sim/ads.json '"refuseLoadsAfterForeground": 2' '"refuseLoadsAfterForeground": 4294967297' starts \
    'sim/ads.json: admob.refuseLoadsAfterForeground: expected a whole number from 0 to 1000000, got 4294967297'
case_ sim_ads_endless_seconds sim/ads.json '"bannerRefreshSeconds": 30.0' '"bannerRefreshSeconds": 1e308' starts \
    'sim/ads.json: max.bannerRefreshSeconds: expected seconds from 0 to 86400, got 1e+308'
case_ sim_firebase_overflow sim/firebase.json '"checkLatencySeconds": 0.2' '"checkLatencySeconds": 1e400' starts \
    'sim/firebase.json: app.checkLatencySeconds: the number 1e400 is too large'
# The main menu's content stops start-up before the first screen, as the ad content does.
case_ menu_daily_gift_negative content/main_menu.json '{"coins": 100,' '{"coins": -100,' stops \
    'content/main_menu.json: dailyReward[0].coins: expected a whole number from 1 to 1000000, got -100'
case_ menu_remove_ads_not_first content/main_menu.json '"id": "RemoveAd"' '"id": "NoAds"' stops \
    'content/main_menu.json: shop[0]: item 0 is the permanent remove-ads item, id "RemoveAd"'
case_ menu_store_page_not_an_address content/menu_settings.json '"storePageUrl": "market:' '"storePageUrl": "javascript:' stops \
    'content/menu_settings.json: storePageUrl: expected an http, https or market address'
case_ level_missing_field content/levels/cargo_03.json '"seed": 527, ' '' fails \
    'content/levels/cargo_03.json: terrain.seed: is missing'
case_ level_point_off_the_map content/levels/animal_07.json '"route": [[' '"route": [[900, 0], [' fails \
    'content/levels/animal_07.json: route[0]: lies outside the terrain: the road and its shoulder need |x| and |z| within 222 m'
case_ trucks_missing_vehicle content/trucks.json '"vehicle": "trucks/hay_hauler.json",' '' fails \
    'content/trucks.json: trucks[1].vehicle: is missing'
case_ truck_look_wrong_type content/trucks/timber_rig.json '"wheelWidth": 0.38' '"wheelWidth": "wide"' fails \
    'content/trucks/timber_rig.json: look.wheelWidth: expected a number'

# A NUL in a remote-config value reaches stderr and the log file as the same visible text.
dir=$work/remote_config_nul
rm -rf "$dir" && mkdir -p "$dir"
printf '{"parameters": {"CoolDown": {"defaultValue": {"value": "3\\u0000 seconds"}, "valueType": "NUMBER"}}}' > "$dir/template.json"
printf 'until-scene Splash 10\nwait 3\n' > "$dir/play"
"$game" --headless --data-dir "$dir/data" --remote-config "$dir/template.json" --script "$dir/play" > "$dir/out" 2> "$dir/err"
line="[error] Remote Config template '$dir/template.json': parameters.CoolDown.defaultValue.value: \"3\\x00 seconds\" is not a number"
if [ "$(grep -c '^\[error\]' "$dir/err")" -eq 1 ] && grep -qxF "$line" "$dir/err" && grep -qxF "$line" "$dir/data/mudroad.log"; then
    echo "ok   remote_config_nul"
else
    echo "FAIL remote_config_nul: expected \"$line\" in stderr and the log file, got:"; cat -A "$dir/err" | sed 's/^/    /'; failed=1
fi

exit $failed

#!/bin/bash
# The built program as a new user meets it, on a virtual screen: a fresh
# program folder, the language question, the splash, then the main window,
# named once and sized for the screen; SIGTERM closes it with exit code 0 and
# both settings files written.
# Usage: program_under_xvfb.sh <zorva executable> <source data folder>
set -u

pixel() { convert "$1" -format "%[fx:int(255*r)],%[fx:int(255*g)],%[fx:int(255*b)]" -crop "1x1+$2+$3" info:; }

# Inside the virtual screen: start, answer, watch the screen, SIGTERM.
if [ "${1:-}" = --inside ]; then
    cd "$2"
    # The splash is centred: the screen (1024 x 768) shows the picture's
    # pixel (40, 40), in its plain background, at (352, 304).
    splash=$(pixel Data/zorva.png 40 40)
    ASAN_OPTIONS=detect_leaks=0 ./zorva > run.log 2>&1 &
    pid=$!
    # The first start asks for the language; OK keeps the Japanese texts.
    for _ in $(seq 100); do
        dialog=$(xdotool search --onlyvisible --name '^Language$' 2>/dev/null | head -1)
        [ -n "$dialog" ] && break
        sleep 0.2
    done
    [ -n "$dialog" ] && touch asked
    # Without a window manager the keyboard goes to the window under the
    # pointer.
    xdotool mousemove 450 330
    for _ in $(seq 20); do
        sleep 0.3
        xdotool key Return
        [ -z "$(xdotool search --onlyvisible --name '^Language$' 2>/dev/null)" ] && break
    done
    # The pointer out of the screenshots' way.
    xdotool mousemove 1023 767
    # The splash's centre lies at the screen's centre until the window is up.
    for _ in $(seq 100); do
        import -window root splash.png
        [ "$(pixel splash.png 352 304)" = "$splash" ] && break
        sleep 0.2
    done
    # The main window by its title, its place and size from the server.
    for _ in $(seq 150); do
        window=$(xdotool search --onlyvisible --name '^Zorvane \[' 2>/dev/null | head -1)
        [ -n "$window" ] && break
        sleep 0.2
    done
    if [ -n "$window" ]; then
        xdotool getwindowname "$window" > title
        xdotool getwindowgeometry --shell "$window" > geometry
        eval "$(cat geometry)"
        for _ in $(seq 150); do
            sleep 0.2
            import -window root main.png
            [ "$(pixel main.png 352 304)" != "$splash" ] &&
                [ "$(pixel main.png $((X + 2)) $((Y + 2)))" != "0,0,0" ] && break
        done
    fi
    sleep 1
    import -window root main.png
    kill -TERM "$pid"
    wait "$pid"
    echo "$?" > exit_code
    exit 0
fi

program=$1
data=$2

# One start in a fresh program folder; prints what is wrong, nothing when all is well.
attempt() {
    local work=$1
    cp "$program" "$work/zorva"
    cp -r "$data" "$work/Data"
    # The first start's update check stays on the machine.
    rm -f "$work/Data/web.dat"
    xvfb-run -a -s "-screen 0 1024x768x24" "$0" --inside "$work"

    [ -e "$work/asked" ] || { echo "no language question"; return; }
    [ "$(cat "$work/exit_code")" = 0 ] || { echo "exit code $(cat "$work/exit_code")"; return; }
    [ -s "$work/Zorva.ini" ] || { echo "no Zorva.ini"; return; }
    [ -s "$work/Zorva.setting.xml" ] || { echo "no Zorva.setting.xml"; return; }
    grep -q '^BasicMode=1' "$work/Zorva.ini" || { echo "the first start is not in beginner mode"; return; }
    tr -d '\r' < "$work/Zorva.ini" | grep -q '^Language=$' || { echo "a language other than Japanese was stored"; return; }
    # The splash: the screen's centre is the picture's centre.
    local expected
    expected=$(pixel "$data/zorva.png" 40 40)
    [ "$(pixel "$work/splash.png" 352 304)" = "$expected" ] ||
        { echo "no splash at the centre: $(pixel "$work/splash.png" 352 304) for $expected"; return; }
    # The main window: named once, at a size made for the screen and on
    # it, its menu bar at its top left, the splash gone.
    [ -s "$work/geometry" ] || { echo "no main window"; return; }
    [ "$(cat "$work/title")" = "Zorvane [名称未設定]" ] || { echo "the title is $(cat "$work/title")"; return; }
    local X Y WIDTH HEIGHT
    eval "$(grep -E '^(X|Y|WIDTH|HEIGHT)=' "$work/geometry")"
    [ "$WIDTH" -ge 768 ] && [ "$HEIGHT" -ge 576 ] && [ $((X + WIDTH)) -le 1024 ] && [ $((Y + HEIGHT)) -le 768 ] ||
        { echo "the main window is $WIDTH x $HEIGHT at $X, $Y"; return; }
    [ "$(pixel "$work/main.png" $((X + 2)) $((Y + 2)))" != "0,0,0" ] || { echo "no main window"; return; }
    [ "$(pixel "$work/main.png" 352 304)" != "$expected" ] || { echo "the splash is still up"; return; }
}

# The screenshots race the program on a loaded machine, so a miss is tried
# once more in a fresh folder; the first miss is still reported.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for try in 1 2; do
    rm -rf "$work"/*
    problem=$(attempt "$work")
    [ -z "$problem" ] && { echo "ok"; exit 0; }
    echo "try $try: $problem"
done
cat "$work/run.log"
exit 1

#!/usr/bin/env bash
# Runs the Windows build's window tests under Wine on a private X display.
#
#   gui.sh setup                      prefix (once), Xvfb, persistent wineserver
#   gui.sh cleanup                    stops them
#   gui.sh run EXE [ARGS...]          runs a test program on the display
#   gui.sh dialog EXE CASE KEYS WANT [FOLDER]
#                                     one run of leadernote.exe (below)
#   gui.sh screenshot EXE PNG [CASE [ja [SETTINGS]]]
#                                     the dialog, as a picture
#
# The environment (set by CTest): GUI_STATE (folder of the display's state),
# WINEPREFIX (the prefix of the window tests), SOURCE_DIR (the repository).
#
# The window tests have a prefix of their own: Wine's desktop process loads the
# display driver of the first program that starts it, so one prefix shared with
# the display-less unit tests running in parallel would leave no display here.
# They run one at a time (a CTest resource lock): each one finds its window by
# its title on the shared display.
set -euo pipefail

: "${GUI_STATE:?}" "${WINEPREFIX:?}" "${SOURCE_DIR:?}"
export WINEPREFIX
# Japanese Windows: ANSI code page 932, as the host's exchange files expect.
# (Wine takes the code page from these variables; the Linux locale itself
# need not be installed, except for Japanese file names: a run from such a
# folder gets the C library's locale from JA_LOCPATH, set by CTest.) The test
# screenshot is taken in the neutral locale, the one for the guide in the
# Japanese one.
JA=(env LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8)
NEUTRAL=(env LANG=C.UTF-8 LC_ALL=C.UTF-8)
LOCALE=("${JA[@]}")

wine_env() {
    # shellcheck source=/dev/null
    source "$SOURCE_DIR/scripts/wine-env.sh"
}

display_alive() {
    [ -f "$GUI_STATE/display" ] && [ -f "$GUI_STATE/xvfb.pid" ] &&
        [ "$(cat "/proc/$(cat "$GUI_STATE/xvfb.pid")/comm" 2>/dev/null)" = Xvfb ]
}

setup() {
    mkdir -p "$GUI_STATE"
    if display_alive; then return 0; fi
    export DISPLAY=
    wine_env   # creates the prefix the first time
    # There is no window manager: Wine draws the window frame itself and does
    # not wait for one when a window closes. The Japanese glyphs that Tahoma
    # lacks come, as on Windows, from MS UI Gothic, here IPA Gothic.
    if [ ! -f "$WINEPREFIX/.leadernote-gui" ]; then
        local reg="$GUI_STATE/settings.reg"
        printf '%s\r\n' 'REGEDIT4' '' \
            '[HKEY_CURRENT_USER\Software\Wine\X11 Driver]' '"Decorated"="N"' '"Managed"="N"' '' \
            '[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]' '"MS UI Gothic"="IPAGothic"' \
            >"$reg"
        wine regedit /S "Z:${reg//\//\\}" >/dev/null 2>&1
        wineserver -w
        touch "$WINEPREFIX/.leadernote-gui"
    fi
    # Fonts in the prefix, as on a Japanese Windows: Wine's Marlett for the
    # caption buttons, and IPA Gothic, which stands in for MS UI Gothic.
    local fonts="$WINEPREFIX/drive_c/windows/Fonts" font
    mkdir -p "$fonts"
    for font in /usr/share/wine/fonts/marlett.ttf /usr/share/fonts/opentype/ipafont-gothic/ipag.ttf; do
        [ -f "$font" ] && [ ! -e "$fonts/${font##*/}" ] && cp "$font" "$fonts/"
    done
    rm -f "$GUI_STATE/display"
    # A free display number, chosen by the server itself.
    setsid Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$GUI_STATE/display.tmp" \
        </dev/null >/dev/null 2>&1 &
    echo $! >"$GUI_STATE/xvfb.pid"
    for _ in $(seq 100); do
        [ -s "$GUI_STATE/display.tmp" ] && break
        sleep 0.1
    done
    [ -s "$GUI_STATE/display.tmp" ] || { echo "Xvfb did not start"; exit 1; }
    echo ":$(tr -d '\n' <"$GUI_STATE/display.tmp")" >"$GUI_STATE/display"
    export DISPLAY; DISPLAY=$(cat "$GUI_STATE/display")
    wine_env
    # Keep the server and the desktop process up between the tests; their
    # output goes to a file, never to the pipes CTest waits on.
    wineserver -p </dev/null >/dev/null 2>&1
    wine cmd /c exit </dev/null >"$GUI_STATE/warmup.log" 2>&1 || true
    echo "display $DISPLAY, prefix $WINEPREFIX"
}

cleanup() {
    wine_env
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
    if [ -f "$GUI_STATE/xvfb.pid" ]; then
        kill "$(cat "$GUI_STATE/xvfb.pid")" 2>/dev/null || true
    fi
    rm -f "$GUI_STATE/display" "$GUI_STATE/xvfb.pid" "$GUI_STATE/display.tmp"
}

use_display() {
    display_alive || setup >/dev/null
    export DISPLAY; DISPLAY=$(cat "$GUI_STATE/display")
    wine_env
}

# Runs a test program; its output is shown once it has ended.
run() {
    use_display
    local log rc=0
    log=$(mktemp)
    "${JA[@]}" wine "$@" </dev/null >"$log" 2>&1 || rc=$?
    cat "$log"
    rm -f "$log"
    return $rc
}

# Starts leadernote.exe from a fresh folder, or from FOLDER under the prefix's
# C: drive (created, and removed by stop_dialog); sets WORK, PID, WID.
start_dialog() {
    local exe=$1 case=$2 folder=${3:-} program=leadernote.exe
    if [ -n "$folder" ]; then
        # Remove from the topmost folder that did not exist before.
        local top="" d="$WINEPREFIX/drive_c/$folder"
        while [ ! -e "$d" ]; do top=$d; d=$(dirname "$d"); done
        [ -n "$top" ] || { echo "$folder exists already"; return 1; }
        WORK="$WINEPREFIX/drive_c/$folder"
        REMOVE=$top
        mkdir -p "$WORK"
        program="C:\\${folder//\//\\}\\leadernote.exe"
        if [ -n "${JA_LOCPATH:-}" ]; then LOCALE+=("LOCPATH=$JA_LOCPATH"); fi
    else
        WORK=$(mktemp -d)
        REMOVE=$WORK
    fi
    cp "$exe" "$WORK/leadernote.exe"
    if [ -n "$case" ]; then
        [ -f "$case/host.txt" ] && cp "$case/host.txt" "$WORK/JWC_TEMP.TXT"
        [ -f "$case/settings.dat" ] && cp "$case/settings.dat" "$WORK/leadernote.dat"
    fi
    (cd "$WORK" && exec "${LOCALE[@]}" wine "$program" </dev/null >"$WORK/wine.log" 2>&1) &
    PID=$!
    # Polled rather than --sync: a search aborts on an X error when a window
    # it has listed goes away before it is queried, which happens on a busy
    # machine while the program maps its windows.
    WID=""
    for _ in $(seq 200); do
        WID=$(xdotool search --onlyvisible --name '^Tavrin' 2>/dev/null | head -1) || true
        [ -n "$WID" ] && break
        sleep 0.1
    done
    if [ -z "$WID" ]; then
        echo "the dialog did not appear"; cat "$WORK/wine.log"
        stop_dialog
        return 1
    fi
}

stop_dialog() {
    kill -9 "$PID" 2>/dev/null || true
    wait "$PID" 2>/dev/null || true
    rm -rf "$REMOVE"
}

# Presses the keys (xdotool names) until the program has ended; false if it
# does not end.
press_until_exit() {
    local keys=$1
    for _ in $(seq 10); do
        xdotool windowfocus --sync "$WID" key --clearmodifiers "$keys" 2>/dev/null || true
        for _ in $(seq 20); do
            kill -0 "$PID" 2>/dev/null || { wait "$PID" || true; return 0; }
            sleep 0.05
        done
    done
    return 1
}

# One run: CASE's files beside the program, KEYS pressed; WANT is "expected"
# (JWC_TEMP.TXT must equal CASE/expected.txt) or "unchanged" (equal to
# CASE/host.txt, or still absent). FOLDER: run from there (start_dialog).
dialog() {
    local exe=$1 case=$2 keys=$3 want=$4 folder=${5:-}
    use_display
    start_dialog "$exe" "$case" "$folder"
    if ! press_until_exit "$keys"; then
        echo "the dialog did not close on $keys"
        stop_dialog
        return 1
    fi
    local ok=0 reference
    if [ "$want" = expected ]; then reference=$case/expected.txt; else reference=$case/host.txt; fi
    if [ -f "$reference" ]; then
        if ! cmp "$reference" "$WORK/JWC_TEMP.TXT"; then
            ok=1
            echo "--- want ($reference)"; od -c "$reference" | head -40
            echo "--- got"; od -c "$WORK/JWC_TEMP.TXT" 2>/dev/null | head -40
        fi
    elif [ -e "$WORK/JWC_TEMP.TXT" ]; then
        echo "JWC_TEMP.TXT was written"; ok=1
    fi
    [ -f "$WORK/leadernote.dat" ] || { echo "leadernote.dat was not written"; ok=1; }
    stop_dialog
    return $ok
}

# The dialog as the user sees it, cut out of the display; then Escape.
# "ja": as on a Japanese Windows (code page 932), with the settings file
# SETTINGS instead of the case's.
screenshot() {
    local exe=$1 png=$2 case=${3:-} locale=${4:-} settings=${5:-}
    use_display
    mkdir -p "$(dirname "$png")"
    LOCALE=("${NEUTRAL[@]}")
    [ "$locale" = ja ] && LOCALE=("${JA[@]}")
    if [ -n "$settings" ]; then
        local mixed
        mixed=$(mktemp -d)
        [ -f "$case/host.txt" ] && cp "$case/host.txt" "$mixed/"
        cp "$settings" "$mixed/settings.dat"
        case=$mixed
        start_dialog "$exe" "$case" || { rm -rf "$mixed"; return 1; }
        rm -rf "$mixed"
    else
        start_dialog "$exe" "$case"
    fi
    sleep 0.5   # let every control paint
    eval "$(xdotool getwindowgeometry --shell "$WID")"
    import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$png"
    local rc=0
    press_until_exit Escape || { echo "the dialog did not close"; rc=1; }
    stop_dialog
    # The form's colour, in the empty lower right corner of the lower panel.
    local px
    px=$(convert "$png" -format "%[pixel:p{$((WIDTH - 20)),$((HEIGHT - 20))}]" info:)
    case "$px" in
        "srgb(192,220,192)") ;;
        *) echo "background $px, want srgb(192,220,192)"; rc=1 ;;
    esac
    echo "screenshot: $png (${WIDTH}x${HEIGHT})"
    return $rc
}

cmd=$1; shift
case "$cmd" in
    setup) setup ;;
    cleanup) cleanup ;;
    run) run "$@" ;;
    dialog) dialog "$@" ;;
    screenshot) screenshot "$@" ;;
    *) echo "unknown command $cmd"; exit 2 ;;
esac

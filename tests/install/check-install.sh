#!/usr/bin/env bash
# Installs the build into a fresh prefix and checks what a desktop reads
# there: both entries valid and naming the installed programs, the file
# kinds known by their names (in any case) and by their first bytes, a
# story opened by the editor, and no debug information in what is
# installed.
#
#   check-install.sh BUILD_DIR
set -uo pipefail
build="$1"

for tool in desktop-file-validate update-mime-database xdg-mime mimetype readelf; do
    if ! command -v "$tool" >/dev/null; then
        echo "skipped: $tool is missing (scripts/setup.sh installs it)"
        exit 77
    fi
done

work="$(mktemp -d /tmp/kelvaro-install.XXXXXX)"
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
failed=0
fail() { echo "FAILED: $*"; failed=$((failed + 1)); }

if ! cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1; then
    cat "$work/install.log"
    fail "cmake --install"
    exit 1
fi

for program in bin/kelvaro bin/kelvaro-player lib/kelvaro/libkelvaro-media.so; do
    [ -f "$prefix/$program" ] || { fail "$program is not installed"; continue; }
    if readelf -S -W "$prefix/$program" | grep -q '\.debug_'; then
        fail "$program carries debug information"
    fi
done
[ -x "$prefix/bin/kelvaro" ] && [ -x "$prefix/bin/kelvaro-player" ] || fail "the programs cannot be run"

for entry in kelvaro kelvaro.player; do
    file="$prefix/share/applications/$entry.desktop"
    [ -f "$file" ] || { fail "$entry.desktop is not installed"; continue; }
    desktop-file-validate "$file" | grep -v ': hint: ' && fail "$entry.desktop does not validate"
    program=$([ "$entry" = kelvaro ] && echo kelvaro || echo kelvaro-player)
    grep -qx "Exec=$prefix/bin/$program %f" "$file" || fail "$entry.desktop does not start $prefix/bin/$program"
done
for size in 16 22 24 32 48 64 128 256; do
    for icon in kelvaro kelvaro-player; do
        [ -f "$prefix/share/icons/hicolor/${size}x$size/apps/$icon.png" ] || fail "no $size px $icon icon"
    done
done

# The desktop's view of the prefix alone, the user's own settings empty.
export XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" XDG_DATA_DIRS="$prefix/share:/usr/share"
unset XDG_CURRENT_DESKTOP KDE_FULL_SESSION GNOME_DESKTOP_SESSION_ID
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME"
# Each kind's first bytes as its writer lays them out: the signature, and
# for the new documents the version and the named bag's class ID.
samples="$work/samples"
mkdir -p "$samples"
story='TUDF\000\000\000\004\012\275\220\060\000\000\000\001'
old='TUDF\302\252\316\250\000\000\000\002\000\000\000\005'
palette='TUCP\000\000\000\002\012\275\220\060\000\000\000\001'
actor='TUAC\000\000\000\002\012\275\220\060\000\000\000\001'
while read -r name bytes type; do
    printf "${!bytes}" >"$samples/$name"
    got=$(xdg-mime query filetype "$samples/$name")
    [ "$got" = "$type" ] || fail "$name is $got, not $type"
done <<'CASES'
Story.TPD story application/x-kelvaro-story
story.tpd story application/x-kelvaro-story
story-without-extension story application/x-kelvaro-story
Old.TUO old application/x-kelvaro-old-story
old-without-extension old application/x-kelvaro-old-story
Colors.TUC palette application/x-kelvaro-palette
colors-without-extension palette application/x-kelvaro-palette
Hero.ACT actor application/x-kelvaro-actor
hero.act actor application/x-kelvaro-actor
actor-without-extension actor application/x-kelvaro-actor
CASES

for type in story old-story palette actor; do
    got=$(xdg-mime query default "application/x-kelvaro-$type")
    [ "$got" = kelvaro.desktop ] || fail "application/x-kelvaro-$type opens with '$got', not kelvaro.desktop"
done
for type in story old-story; do
    grep -q "^MimeType=.*application/x-kelvaro-$type;" "$prefix/share/applications/kelvaro.player.desktop" \
        || fail "the Player is not offered for application/x-kelvaro-$type"
done

if [ "$failed" -ne 0 ]; then
    echo "$failed checks failed"
    exit 1
fi
echo "the installed prefix is complete"

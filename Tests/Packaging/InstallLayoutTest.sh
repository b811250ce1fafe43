#!/usr/bin/env bash
# InstallLayoutTest.sh BUILD PREFIX VERSION: installs the build in BUILD
# (configured for PREFIX) into a staging folder, as a package build does with
# DESTDIR, and checks the installation as a user would meet it: exactly the
# files of the layout, the programs running and hardened, the units and the
# daemon naming the installed paths, and the desktop entry and metainfo
# accepted by their validators, the polkit policy by its document type.
set -euo pipefail

build=$1 prefix=$2 version=$3
stage=$(mktemp -d "${TMPDIR:-/tmp}/dustwick-install.XXXXXXXX")
trap 'rm -rf "$stage"' EXIT
failures=0
fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}

DESTDIR=$stage cmake --install "$build" >/dev/null
root=$stage$prefix
helper=libexec/dev.fenmoor.dustwick.helper
units=lib/systemd/system/dev.fenmoor.dustwick.helper
desktop=share/applications/dev.fenmoor.dustwick.desktop
metainfo=share/metainfo/dev.fenmoor.dustwick.metainfo.xml

preset=lib/systemd/system-preset/50-dustwick.preset
policy=share/polkit-1/actions/dev.fenmoor.dustwick.helper.policy
doc=share/doc/dustwick
man=share/man/man1

# Everything lands under the prefix, and nothing else does: no test program,
# no demo tool, no library or header.
expected=$(printf '%s\n' bin/Dustwick bin/dustwick-cli "$helper" "$units.service" \
    "$units.socket" "$preset" "$policy" "$desktop" "$doc/README.md" "$doc/copyright" "$doc/changelog.gz" \
    "$man/Dustwick.1.gz" "$man/dustwick-cli.1.gz" \
    share/man/man8/dev.fenmoor.dustwick.helper.8.gz \
    share/icons/hicolor/scalable/apps/dev.fenmoor.dustwick.svg "$metainfo" | sort)
actual=$(cd "$stage" && find . ! -type d | sed "s|^\./|/|; s|^$prefix/||" | sort)
if [[ "$actual" != "$expected" ]]; then
    fail "the installed files differ from the layout (< installed, > expected):"
    diff <(echo "$actual") <(echo "$expected") >&2 || true
fi

# The programs run from where they were installed; the two the daemon serves
# and the daemon itself are writable by their owner only.
for program in bin/Dustwick bin/dustwick-cli "$helper"; do
    [[ -x "$root/$program" ]] || fail "$program is not executable"
    [[ $(stat -c %a "$root/$program") == 755 ]] || fail "$program is not mode 755"
done
[[ $("$root/bin/Dustwick" --version) == "Dustwick $version" ]] ||
    fail "Dustwick --version does not print 'Dustwick $version'"
[[ $("$root/bin/dustwick-cli" --version) == "dustwick-cli $version" ]] ||
    fail "dustwick-cli --version does not print 'dustwick-cli $version'"

# Every program is built hardened, the root daemon above all: position
# independent, its relocations read-only before it starts (full RELRO, with
# immediate binding) and its stack guarded.
# (readelf's output is taken whole first: grep -q stopping early would end
# readelf with SIGPIPE, and pipefail would count that as a miss.)
for program in bin/Dustwick bin/dustwick-cli "$helper"; do
    elf=$(readelf -hldW --dyn-syms "$root/$program")
    grep -Eq '^ *Type: *DYN' <<<"$elf" || fail "$program is not a position-independent executable"
    grep -q 'GNU_RELRO' <<<"$elf" || fail "$program has no RELRO segment"
    grep -Eq '\(FLAGS\).*BIND_NOW' <<<"$elf" ||
        fail "$program does not bind its symbols at start (BIND_NOW)"
    grep -q ' __stack_chk_fail' <<<"$elf" || fail "$program has no stack protector"
done

# The units start the installed daemon and point at the installed README;
# the socket is for systemd to enable, the service only for the socket.
grep -qFx "ExecStart=$prefix/$helper" "$root/$units.service" ||
    fail "the service does not start $prefix/$helper"
for unit in "$units.service" "$units.socket"; do
    grep -qFx "Documentation=file://$prefix/share/doc/dustwick/README.md" "$root/$unit" ||
        fail "$unit does not name the installed README"
done
grep -qFx "WantedBy=sockets.target" "$root/$units.socket" || fail "the socket has no [Install]"
if grep -q '^\[Install\]' "$root/$units.service"; then
    fail "the service can be enabled on its own"
fi
if grep -l '@[A-Z_]*@' "$root/$units.service" "$root/$units.socket" "$root/$metainfo"; then
    fail "a configured file kept a placeholder"
fi

# Applying the presets leaves the helper off: only an administrator enables it.
for unit in socket service; do
    grep -qFx "disable dev.fenmoor.dustwick.helper.$unit" "$root/$preset" ||
        fail "the preset does not keep the $unit disabled"
done
if grep -q '^enable' "$root/$preset"; then
    fail "the preset enables something"
fi

# The copyright names the licence; the changelog's newest entry is this
# version; each program's manual page is its --help.
grep -qFx "License: Expat" "$root/$doc/copyright" || fail "the copyright names no MIT licence"
changelog=$(gzip -dc "$root/$doc/changelog.gz")
[[ ${changelog%%$'\n'*} == "dustwick ($version) "* ]] ||
    fail "the changelog's newest entry is not version $version"
for page in man1/Dustwick.1:appearance man1/dustwick-cli.1:remove \
    man8/dev.fenmoor.dustwick.helper.8:journalctl; do
    text=$(gzip -dc "$root/share/man/${page%%:*}.gz")
    grep -q '^\.TH ' <<<"$text" || fail "${page%%:*}.1.gz is no manual page"
    grep -q -- "${page#*:}" <<<"$text" ||
        fail "the manual page of ${page%%:*} does not give its options or commands"
done

# The daemon serves the programs of this prefix: their paths are compiled in.
for client in bin/Dustwick bin/dustwick-cli; do
    grep -qaF "$prefix/$client" "$root/$helper" || fail "the daemon does not know $prefix/$client"
done

# The desktop entry starts the installed program with the installed icon, and
# the metainfo launches that entry; both pass their validators.
grep -qFx "Exec=Dustwick" "$root/$desktop" || fail "the desktop entry does not run Dustwick"
grep -qFx "Icon=dev.fenmoor.dustwick" "$root/$desktop" ||
    fail "the desktop entry does not name the installed icon"
grep -qF '<launchable type="desktop-id">dev.fenmoor.dustwick.desktop</launchable>' \
    "$root/$metainfo" || fail "the metainfo does not launch the desktop entry"
desktop-file-validate "$root/$desktop" || fail "desktop-file-validate rejects the desktop entry"
appstreamcli validate --no-net --pedantic "$root/$metainfo" >&2 ||
    fail "appstreamcli rejects the metainfo"

# The policy is one polkitd reads: valid by the document type polkit ships,
# with the two actions the daemon asks for.
xmllint --noout --nonet --dtdvalid /usr/share/polkit-1/policyconfig-1.dtd "$root/$policy" ||
    fail "the polkit policy is not valid by polkit's document type"
for action in trash-system-items read-startup-items; do
    grep -qF "<action id=\"dev.fenmoor.dustwick.helper.$action\">" "$root/$policy" ||
        fail "the polkit policy has no action $action"
done

((failures == 0)) || exit 1
echo "the installation in $stage$prefix has its layout"

#!/usr/bin/env bash
# Updates through the package's own apt source, on this machine, over loopback:
#   1. a throwaway signing key; the package built as the version in VERSION and
#      as the next one, both naming a repository on 127.0.0.1 and that key;
#   2. the first published, served and installed with apt-get from that
#      source alone;
#   3. the next published and apt upgrading to it while the installed program
#      runs: the source is the package's conffile, the running window still
#      answers, and a link opened afterwards (the new program handing it to
#      the old window) reaches it;
#   4. apt refusing a tampered index, an expired one, another key's signature
#      and a package that differs from its index, each leaving the installed
#      version as it was;
#   5. the source disabled by hand (Enabled: no) staying so over a downgrade
#      and an upgrade;
#   6. purged, the keyring and the source gone with the rest.
# apt reads this test's sources, lists and caches only (all in a temporary
# folder), so the machine's own sources play no part and its lists stay as
# they are. Needs root (sudo otherwise) and a display (xvfb-run -a). The
# package is purged however the run ends; the run refuses to start while a
# tamiro package is installed. The keys are removed with the folder.
set -euo pipefail
cd "$(dirname "$0")/.."
[ -n "${DISPLAY:-}" ] || { echo "run under a display, e.g. xvfb-run -a $0" >&2; exit 2; }
as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }
source scripts/lib/checks.sh
source scripts/lib/installed-tamiro.sh
if tamiro_installed; then
  echo "A tamiro package is installed already; this test installs and purges its own, so remove that one first." >&2
  exit 1
fi
started=$SECONDS

# apt's download methods run as the user _apt: the folders it reads are open to all.
work=$(mktemp -d /tmp/tamiro-apt.XXXXXX)
chmod 755 "$work"
export GNUPGHOME=$work/gnupg
mkdir -m 700 "$GNUPGHOME"
server_pid=""
host_pid=""
we_installed=false
cleanup() {
  if [ -n "$host_pid" ]; then kill "$host_pid" 2>/dev/null || true; wait "$host_pid" 2>/dev/null || true; fi
  if [ -n "$server_pid" ]; then kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; fi
  if $we_installed; then as_root dpkg --purge tamiro >/dev/null 2>&1 || true; fi
  gpgconf --kill gpg-agent 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

millis() { date +%s%3N; }
figures=()
figure() { figures+=("$(printf '%-34s %s' "$1" "$2")"); }

echo "== Keys, server and packages"
new_key() {
  gpg --batch --quiet --passphrase '' --quick-gen-key "$1" ed25519 sign 1d 2>/dev/null
  gpg --batch --list-keys --with-colons "$1" 2>/dev/null | awk -F: '$1 == "fpr" { print $10; exit }'
}
publisher=$(new_key "Tamiro test archive <archive@tamiro.invalid>")
stranger=$(new_key "Someone else <someone@elsewhere.invalid>")
keyring=$work/publisher.pgp
gpg --batch --export "$publisher" >"$keyring"
chmod 644 "$keyring"

serve=$work/serve
mkdir -p "$serve"
python3 -u -m http.server 0 --bind 127.0.0.1 --directory "$serve" >"$work/server.log" 2>&1 &
server_pid=$!
port=""
for _ in $(seq 100); do
  port=$(sed -n 's/^Serving HTTP on 127\.0\.0\.1 port \([0-9]*\).*/\1/p' "$work/server.log")
  [ -n "$port" ] && break
  sleep 0.1
done
[ -n "$port" ] || { cat "$work/server.log"; echo "the loopback server did not start" >&2; exit 1; }
url=http://127.0.0.1:$port/tamiro/

first=$(cat VERSION)
next=$(awk -F. '{ printf "%d.%d.%d", $1, $2, $3 + 1 }' VERSION)
packages=$work/packages
build_started=$(millis)
for version in "$first" "$next"; do
  TAMIRO_VERSION=$version TAMIRO_APT_REPOSITORY_URL=$url TAMIRO_APT_KEYRING=$keyring \
    nice bash scripts/package.sh --deb-only --output "$packages" >"$work/package-$version.log" 2>&1 ||
    { cat "$work/package-$version.log"; exit 1; }
done
figure "both packages built" "$(($(millis) - build_started)) ms"
first_deb=$packages/tamiro_${first}_amd64.deb
next_deb=$packages/tamiro_${next}_amd64.deb

sources_file=/etc/apt/sources.list.d/tamiro.sources
keyring_file=/usr/share/keyrings/tamiro-archive-keyring.pgp
files=$work/files
dpkg-deb -x "$next_deb" "$files"
lintian_out=$(lintian --fail-on error,warning --display-info "$next_deb" 2>&1) && lintian_ok=true || lintian_ok=false
[ -z "$lintian_out" ] || printf '%s\n' "$lintian_out"
check "lintian finds no error or warning in a package with the source" $lintian_ok
check "it ships the source for this repository, trusting its key alone" test "$(cat "$files$sources_file")" = "Types: deb
URIs: $url
Suites: stable
Components: main
Architectures: amd64
Signed-By: $keyring_file"
check "as a conffile" test "$(dpkg-deb --ctrl-tarfile "$next_deb" | tar -xO ./conffiles)" = "$sources_file"
check "and the publisher's key" cmp -s "$files$keyring_file" "$keyring"
check "nothing in trusted.gpg.d" test ! -e "$files/etc/apt/trusted.gpg.d"
check "the AppStream metadata lists both releases" grep -q "<release version=\"$next\".*<release version=\"$first\"" \
  <<<"$(tr -d '\n' <"$files/usr/share/metainfo/app.tamiro.io.metainfo.xml")"
check "and is valid" appstreamcli validate --no-net --explain "$files/usr/share/metainfo/app.tamiro.io.metainfo.xml"

# apt with the given sources folder and its own lists, caches and logs in
# the state folder given first; dpkg's database is the machine's. apt's own
# defaults for what it trusts are set again, since a machine's configuration
# may relax them (this one turns Valid-Until off for its snapshot mirror).
apt_with() {
  local state=$work/apt/$1 sources=$2
  shift 2
  mkdir -p "$state/lists/partial" "$state/cache/archives/partial" "$state/log" "$work/apt/no-preferences"
  as_root env DEBIAN_FRONTEND=noninteractive apt-get -q \
    -o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$sources" -o Dir::Etc::Preferences=/dev/null \
    -o Dir::Etc::PreferencesParts="$work/apt/no-preferences" -o Dir::State::Lists="$state/lists" \
    -o Dir::State::extended_states="$state/extended_states" -o Dir::Cache="$state/cache" -o Dir::Log="$state/log" \
    -o Acquire::Check-Valid-Until=true -o Acquire::Check-Date=true -o Acquire::AllowInsecureRepositories=false \
    -o Acquire::AllowWeakRepositories=false -o Acquire::AllowDowngradeToInsecureRepositories=false \
    -o APT::Get::AllowUnauthenticated=false \
    -o Acquire::http::Proxy=DIRECT -o Acquire::Languages=none -o DPkg::Lock::Timeout=300 "$@"
}
# A sources folder holding one deb822 source for the repository at <url>.
write_source() {
  mkdir -p "$1"
  printf 'Types: deb\nURIs: %s\nSuites: stable\nComponents: main\nArchitectures: amd64\nSigned-By: %s\n' "$2" "$3" \
    >"$1/tamiro.sources"
}
publish() {
  local started
  started=$(millis)
  bash scripts/publish-apt-repository.sh "$@" >/dev/null
  published_in=$(($(millis) - started))
}
installed_version() { dpkg-query -W -f='${Version}' tamiro 2>/dev/null || true; }
nothing_half_done() { tamiro_installed && test -z "$(as_root dpkg --audit)"; }

echo "== $first installed from the repository"
repository=$serve/tamiro
publish "$publisher" "$repository" "$first_deb"
figure "publishing $first" "$published_in ms"
# Before the package brings its own source, the one a person adds by hand.
by_hand=$work/sources-by-hand
write_source "$by_hand" "$url" "$keyring"
apt_with main "$by_hand" update >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; exit 1; }
we_installed=true
apt_with main "$by_hand" install -y --no-install-recommends tamiro >>"$work/apt.log" 2>&1 ||
  { cat "$work/apt.log"; exit 1; }
check "apt installed $first" test "$(installed_version)" = "$first"
check "the source is installed" test -f "$sources_file"
check "the key beside it" cmp -s "$keyring_file" "$keyring"

echo "== Upgraded to $next while it runs"
# From here apt reads the source the package installed.
installed_source=$work/sources-installed
mkdir -p "$installed_source"
ln -s "$sources_file" "$installed_source/tamiro.sources"
make_fresh_user "$work/user"
log=$work/tamiro.log
start_installed_tamiro "$log"
check "the installed program opens its window" test "$window_geometry" = "940x600"
check "a link reaches it" link_reaches_window "tamiro://projects/7" "$log"
publish "$publisher" "$repository" "$next_deb"
figure "publishing $next (beside $first)" "$published_in ms"
figure "repository with both" "$(du -sb "$repository" | cut -f1) bytes"
check "the index lists both versions" test "$(grep -c '^Version: ' "$repository/dists/stable/main/binary-amd64/Packages")" -eq 2
upgrade_started=$(millis)
{ apt_with main "$installed_source" update && apt_with main "$installed_source" install -y --only-upgrade tamiro; } \
  >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; exit 1; }
figure "apt-get update and upgrade" "$(($(millis) - upgrade_started)) ms"
check "dpkg says $next is installed" test "$(installed_version)" = "$next"
conffile_sum=$(dpkg-query -W -f='${Conffiles}' tamiro | awk -v f="$sources_file" '$1 == f { print $2 }')
check "the source is the package's conffile, as the package has it" \
  test "$(md5sum <"$sources_file" | cut -d' ' -f1)" = "$conffile_sum" -a "$(md5sum <"$files$sources_file" | cut -d' ' -f1)" = "$conffile_sum"
check "the window's program was replaced under it" grep -q ' (deleted)$' <<<"$(readlink "/proc/$host_pid/exe" 2>/dev/null)"
check "its window is still there" test "$(xdotool getwindowgeometry "$window_id" 2>/dev/null |
  sed -n 's/.*Geometry: //p')" = "940x600"
check "a link opened after the upgrade reaches the old window" link_reaches_window "tamiro://projects/8" "$log"
kill "$host_pid"
wait "$host_pid" 2>/dev/null || true
host_pid=""

echo "== Refused"
program_sum=$(sha256sum </usr/bin/tamiro)
# Each bad repository is a copy of the good one served beside it, read with
# lists of its own; apt must refuse it and leave $next installed as it was.
refused() {
  local name=$1 expected=$2
  shift 2
  local out=$work/refused-$name.log
  write_source "$work/sources-$name" "http://127.0.0.1:$port/$name/" "$keyring"
  if apt_with "$name" "$work/sources-$name" update >"$out" 2>&1 &&
    apt_with "$name" "$work/sources-$name" install -y --reinstall tamiro="$next" >>"$out" 2>&1; then
    cat "$out"
    return 1
  fi
  grep -qE "$expected" "$out" || { cat "$out"; return 1; }
  [ "$(installed_version)" = "$next" ] && [ "$(sha256sum </usr/bin/tamiro)" = "$program_sum" ] && nothing_half_done
}
cp -a "$repository" "$serve/tampered"
# The index edited after signing: the old package offered as a newer version.
tampered=$serve/tampered/dists/stable/main/binary-amd64
sed -i "0,/^Version: $first\$/s//Version: 9.9.9/" "$tampered/Packages"
gzip -9nc "$tampered/Packages" >"$tampered/Packages.gz"
check "apt refuses an index changed after signing" refused tampered "Hash Sum mismatch|Hashes of expected file"

cp -a "$repository" "$serve/expired"
publish --date "30 days ago" --valid-days 14 "$publisher" "$serve/expired" "$first_deb"
check "an index past its Valid-Until" refused expired "is expired"

mkdir -p "$serve/other-key"
publish "$stranger" "$serve/other-key" "$first_deb" "$next_deb"
check "an index signed with another key" refused other-key "NO_PUBKEY|not signed|signatures couldn't be verified"

cp -a "$repository" "$serve/swapped"
cp "$first_deb" "$serve/swapped/pool/main/t/tamiro/tamiro_${next}_amd64.deb"
check "a package that differs from the index" refused swapped "Hash Sum mismatch|unexpected size|Hashes of expected file"

echo "== Disabled by hand"
printf 'Enabled: no\n' | as_root tee -a "$sources_file" >/dev/null
disabled=$(cat "$sources_file")
apt_with disabled "$installed_source" update >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; exit 1; }
check "apt reads nothing from the disabled source" test -z "$(find "$work/apt/disabled/lists" -name '*127.0.0.1*')"
{ apt_with main "$by_hand" update && apt_with main "$by_hand" install -y --allow-downgrades tamiro="$first"; } \
  >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; exit 1; }
check "a downgrade by hand to $first works (the index keeps it)" test "$(installed_version)" = "$first"
check "the source stays disabled" test "$(cat "$sources_file")" = "$disabled"
apt_with main "$by_hand" install -y tamiro="$next" >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; exit 1; }
check "after the upgrade to $next too" test "$(installed_version)" = "$next" -a "$(cat "$sources_file")" = "$disabled"
check "without a copy set aside by dpkg" test -z "$(find /etc/apt/sources.list.d -name 'tamiro.sources.dpkg-*')"

echo "== Purged"
mapfile -t packaged < <(dpkg-deb -c "$next_deb" | awk '$1 !~ /^d/ { sub(/^\./, "", $6); print $6 }')
apt_with main "$by_hand" purge -y tamiro >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; exit 1; }
we_installed=false
check "apt purged it" test -z "$(dpkg-query -W -f='${Status}' tamiro 2>/dev/null || true)"
check "the source is gone" test ! -e "$sources_file"
check "the key is gone" test ! -e "$keyring_file"
left=()
for file in "${packaged[@]}"; do if [ -e "$file" ] || [ -L "$file" ]; then left+=("$file"); fi; done
check "none of its files is left" test "${#left[@]}" -eq 0
[ "${#left[@]}" -eq 0 ] || printf '  left: %s\n' "${left[@]}"

figure "this test" "$((SECONDS - started)) s"
printf '%s\n' "${figures[@]}"
checks_passed "Updates through apt"

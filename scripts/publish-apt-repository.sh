#!/usr/bin/env bash
# Publishes Debian packages as a signed apt repository, laid out as Debian's
# own, with Debian's tool (apt-ftparchive):
#   publish-apt-repository.sh [--valid-days N] [--date DATE] <signing-key-id> <out-dir> <package.deb>...
# with GNUPGHOME naming the keyring that holds the signing key. Writes into
# <out-dir>:
#   pool/main/<letter>/<name>/<name>_<version>_<arch>.deb
#   dists/stable/main/binary-amd64/Packages and Packages.gz
#   dists/stable/Release, InRelease (signed inline) and Release.gpg (detached)
# Publishing again adds the packages given to those already in the pool and
# lists them all (an earlier version stays installable by hand); the index is
# dated anew and valid for N days (default 14), after which apt refuses it, so
# a repository that stops being published cannot be served frozen for ever.
# --date publishes as of another moment (how an old, validly signed index looks).
# A published version never changes: the same name with other contents is refused.
set -euo pipefail

usage() {
  echo "usage: $0 [--valid-days N] [--date DATE] <signing-key-id> <out-dir> <package.deb>..." >&2
  exit 2
}
valid_days=14
moment=now
while [ $# -gt 0 ]; do
  case $1 in
    --valid-days) valid_days=${2:-}; shift 2 || usage ;;
    --date) moment=${2:-}; shift 2 || usage ;;
    -*) usage ;;
    *) break ;;
  esac
done
[ $# -ge 3 ] || usage
[[ $valid_days =~ ^[1-9][0-9]*$ ]] || { echo "--valid-days takes a whole number of days, at least 1" >&2; exit 2; }
key=$1
out=$2
shift 2
command -v apt-ftparchive >/dev/null || { echo "apt-ftparchive is missing (apt-utils; bash scripts/setup.sh installs it)" >&2; exit 1; }
gpg --batch --list-secret-keys "$key" >/dev/null 2>&1 || { echo "no secret key $key in ${GNUPGHOME:-~/.gnupg}" >&2; exit 1; }

suite=stable
component=main
architecture=amd64
for deb in "$@"; do
  name=$(dpkg-deb -f "$deb" Package)
  version=$(dpkg-deb -f "$deb" Version)
  arch=$(dpkg-deb -f "$deb" Architecture)
  [ "$arch" = "$architecture" ] || [ "$arch" = all ] || { echo "$deb is for $arch, not $architecture" >&2; exit 1; }
  target=$out/pool/$component/${name:0:1}/$name/${name}_${version}_$arch.deb
  if [ -e "$target" ] && ! cmp -s "$deb" "$target"; then
    echo "$name $version is published already with other contents; publish a new version instead" >&2
    exit 1
  fi
  install -D -m 644 "$deb" "$target"
done

# Everything is written beside the published index and then renamed over it,
# Release last, so a client never reads half a file.
dist=$out/dists/$suite
binary=$dist/$component/binary-$architecture
mkdir -p "$binary"
(cd "$out" && apt-ftparchive --arch "$architecture" packages "pool/$component") >"$binary/Packages.new"
gzip -9n <"$binary/Packages.new" >"$binary/Packages.gz.new"
mv "$binary/Packages.new" "$binary/Packages"
mv "$binary/Packages.gz.new" "$binary/Packages.gz"

published=$(date -u -d "$moment" +%s)
rfc2822() { LC_ALL=C date -u -d "@$1" '+%a, %d %b %Y %H:%M:%S UTC'; }
release=$(mktemp)
trap 'rm -f "$release" "$dist"/*.new' EXIT
field() { printf -- '-oAPT::FTPArchive::Release::%s=%s' "$1" "$2"; }
# Only the indices are listed (not the Release files of an earlier run);
# ValidTime makes the tool write Valid-Until, whose value is set from the
# publishing moment.
apt-ftparchive \
  "$(field Default-Patterns false)" "$(field Patterns:: Packages)" "$(field Patterns:: Packages.gz)" \
  "$(field ValidTime $((valid_days * 86400)))" \
  "$(field Origin Tamiro)" "$(field Label Tamiro)" "$(field Suite "$suite")" "$(field Codename "$suite")" \
  "$(field Architectures "$architecture")" "$(field Components "$component")" \
  "$(field Description "Tamiro for Debian and Ubuntu")" \
  "$(field Date "$(rfc2822 "$published")")" \
  "$(field Valid-Until "$(rfc2822 $((published + valid_days * 86400)))")" \
  release "$dist" >"$release"
sign() { gpg --batch --yes --quiet --local-user "$key" --digest-algo SHA512 "$@"; }
sign --clearsign --output "$dist/InRelease.new" "$release"
sign --armor --detach-sign --output "$dist/Release.gpg.new" "$release"
cp "$release" "$dist/Release.new"
chmod 644 "$dist"/*.new
mv "$dist/InRelease.new" "$dist/InRelease"
mv "$dist/Release.gpg.new" "$dist/Release.gpg"
mv "$dist/Release.new" "$dist/Release"

count=$(grep -c '^Package: ' "$binary/Packages")
echo "Published $count package(s) into $out ($(du -sh "$out" | cut -f1)), valid until $(rfc2822 $((published + valid_days * 86400)))"

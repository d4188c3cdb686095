# A throwaway Debian root for tools/test-package.sh: a bare minbase root of
# this machine's suite, made once by debootstrap and cached, under an overlay
# that takes this run's changes and is thrown away with it. Needs root.
# Sourced after tools/e2e/lib.sh; sets debian_root.

debian_cache=${XDG_CACHE_HOME:-$HOME/.cache}/kvadron
debian_work=
debian_root=
debian_mounts=()
# debootstrap and apt in the root go out the way apt goes here: through its
# proxy, if it has one.
debian_proxy=$(eval "$(apt-config shell proxy Acquire::http::Proxy)"; echo "${proxy:-}")
debian_env=(DEBIAN_FRONTEND=noninteractive)
[ -z "$debian_proxy" ] || debian_env+=("http_proxy=$debian_proxy")

# The archive that apt on this machine takes suite $1 from (deb822 sources
# first, then the one-line format).
debian_mirror() {
  local suite=$1 file
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -e "$file" ] || continue
    awk -v suite="$suite" '
      function flush() { if (found && binary && uri != "") { print uri; exit } found = binary = 0; uri = "" }
      /^[ \t]*$/ { flush(); next }
      tolower($1) == "types:" { for (i = 2; i <= NF; i++) if ($i == "deb") binary = 1 }
      tolower($1) == "uris:" { uri = $2 }
      tolower($1) == "suites:" { for (i = 2; i <= NF; i++) if ($i == suite) found = 1 }
      END { flush() }' "$file"
  done
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -e "$file" ] || continue
    sed -E 's/\[[^]]*\]//' "$file" | awk -v suite="$suite" '$1 == "deb" && $3 == suite { print $2 }'
  done
}

# The deb822 stanzas of this machine's apt sources for suite $1, its updates
# and its security fixes.
debian_sources() {
  local file
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -e "$file" ] || continue
    awk -v suite="$1" '
      function flush() { if (found && binary) printf "%s\n", stanza; found = binary = 0; stanza = "" }
      /^[ \t]*$/ { flush(); next }
      { stanza = stanza $0 "\n" }
      tolower($1) == "types:" { for (i = 2; i <= NF; i++) if ($i == "deb") binary = 1 }
      tolower($1) == "suites:" { for (i = 2; i <= NF; i++) if ($i ~ "^" suite "(-updates|-security)?$") found = 1 }
      END { flush() }' "$file"
  done
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -e "$file" ] || continue
    sed -E 's/\[[^]]*\]//' "$file" | awk -v suite="$1" '$1 == "deb" && $3 ~ "^" suite "(-updates|-security)?$" {
      printf "Types: deb\nURIs: %s\nSuites: %s\nComponents:", $2, $3
      for (i = 4; i <= NF; i++) printf " %s", $i
      printf "\n\n" }'
  done
}

# Makes the bare root if the cache has none for this suite and architecture,
# then lays the overlay over it and mounts what the root needs.
prepare_debian_root() {
  local suite arch mirror key base
  suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
  arch=$(dpkg --print-architecture)
  key=$suite-$arch
  base=$debian_cache/root-$key
  # One run at a time makes, replaces or installs from the cache; the lock
  # is held until this run ends.
  mkdir -p "$debian_cache"
  exec {debian_lock}>"$debian_cache/root.lock"
  flock "$debian_lock"
  if [ ! -e "$base/.complete" ]; then
    mirror=$(debian_mirror "$suite" | head -n 1)
    [ -n "$mirror" ] || { echo "no apt source on this machine serves $suite" >&2; return 1; }
    echo "test-package: making a bare $suite root with debootstrap (cached in $debian_cache)"
    # Roots of other suites or architectures are stale now.
    rm -rf --one-file-system "$debian_cache"/root-* "$debian_cache"/archives-*
    env "${debian_env[@]}" debootstrap --variant=minbase --arch="$arch" "$suite" "$base.new" "$mirror" >"$e2e_tmp/debootstrap.log" 2>&1 \
      || { cat "$e2e_tmp/debootstrap.log" >&2; rm -rf --one-file-system "$base.new"; return 1; }
    # apt in the root reads the archives that serve this suite here, its
    # updates and security fixes too, as this machine's package was built
    # against them.
    rm -f "$base.new/etc/apt/sources.list"
    debian_sources "$suite" >"$base.new/etc/apt/sources.list.d/debian.sources"
    touch "$base.new/.complete"
    mv "$base.new" "$base"
  fi
  mkdir -p "$debian_cache/archives-$key/partial"

  overlay_debian_root "$base"
  # Downloaded packages are kept for the next run.
  mount --bind "$debian_cache/archives-$key" "$debian_root/var/cache/apt/archives"
  debian_mounts+=("$debian_root/var/cache/apt/archives")
  cp -L /etc/resolv.conf "$debian_root/etc/resolv.conf"
  in_root apt-get update -qq >"$e2e_tmp/apt-update.log" 2>&1 || { cat "$e2e_tmp/apt-update.log" >&2; return 1; }
}

# overlay_debian_root BASE: lays this run's overlay over the cached root
# BASE, with its /proc, and names it in debian_root.
overlay_debian_root() {
  debian_work=$(mktemp -d)
  mkdir "$debian_work"/{upper,work,root}
  debian_root=$debian_work/root
  mount -t overlay overlay -o "lowerdir=$1,upperdir=$debian_work/upper,workdir=$debian_work/work" "$debian_root"
  debian_mounts+=("$debian_root")
  mount -t proc proc "$debian_root/proc"
  debian_mounts+=("$debian_root/proc")
}

in_root() { env "${debian_env[@]}" chroot "$debian_root" "$@"; }

# Unmounts, newest first, and removes this run's overlay; the cache stays.
release_debian_root() {
  local i
  for ((i = ${#debian_mounts[@]} - 1; i >= 0; i--)); do
    umount "${debian_mounts[i]}" 2>/dev/null || umount -l "${debian_mounts[i]}"
  done
  debian_mounts=()
  if [ -n "$debian_work" ] && ! grep -qF " $debian_work/" /proc/mounts; then
    rm -rf --one-file-system "$debian_work"
  fi
}

# A Debian 13 root with Wine 10, whose UI Automation client a Windows screen
# reader's events can be read through, and mingw-w64 to build that client
# (Debian 12's Wine has no client, and its mingw-w64 no uiautomationclient.h).
# Made once by debootstrap, its packages installed and its Wine prefix booted,
# and cached beside the package test's root; each run works in an overlay
# over it, thrown away with it. Its Wine prefix lives in the home folder of
# the root's own root user: every Wine run in it has HOME set to that
# folder, whatever HOME the caller has. Needs root. Sourced after tools/e2e/lib.sh and tools/e2e/debian_root.sh; sets
# debian_root, which in_root and release_debian_root work on.

reader_suite=trixie
reader_packages=(wine wine64 g++-mingw-w64-x86-64)

# The deb822 stanzas of the reader root's apt sources: the archives that
# serve this machine's suite, which serve Debian 13 too.
reader_sources() {
  local suite
  suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
  debian_sources "$suite" | sed -E "/^Suites:/s/\<$suite\>/$reader_suite/g"
}

prepare_reader_root() {
  local arch key base mirror
  arch=$(dpkg --print-architecture)
  key=$reader_suite-$arch
  # Not named root-*: the package test takes roots of that name for its own.
  base=$debian_cache/wine-root-$key
  mkdir -p "$debian_cache"
  exec {reader_lock}>"$debian_cache/wine-root.lock"
  flock "$reader_lock"
  if [ ! -e "$base/.complete" ]; then
    mirror=$(debian_mirror "$(. /etc/os-release && echo "$VERSION_CODENAME")" | head -n 1)
    [ -n "$mirror" ] || { echo "no apt source on this machine serves Debian" >&2; return 1; }
    echo "reader root: making a $reader_suite root with Wine (cached in $debian_cache)"
    rm -rf --one-file-system "$base.new"
    env "${debian_env[@]}" debootstrap --variant=minbase --arch="$arch" "$reader_suite" "$base.new" "$mirror" \
      >"$e2e_tmp/debootstrap.log" 2>&1 \
      || { cat "$e2e_tmp/debootstrap.log" >&2; rm -rf --one-file-system "$base.new"; return 1; }
    rm -f "$base.new/etc/apt/sources.list"
    reader_sources >"$base.new/etc/apt/sources.list.d/debian.sources"
    cp -L /etc/resolv.conf "$base.new/etc/resolv.conf"
    mount -t proc proc "$base.new/proc"
    local status=0
    {
      env "${debian_env[@]}" chroot "$base.new" apt-get update -qq &&
        env "${debian_env[@]}" chroot "$base.new" apt-get install -y -qq --no-install-recommends "${reader_packages[@]}" &&
        env "${debian_env[@]}" chroot "$base.new" apt-get clean &&
        # A booted prefix, without Mono or Gecko, whose installers would ask.
        env -u DISPLAY -u WAYLAND_DISPLAY -u WINEPREFIX HOME=/root WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" \
          chroot "$base.new" sh -c 'wine wineboot -i && wineserver -w'
    } >"$e2e_tmp/reader-root.log" 2>&1 || status=$?
    umount "$base.new/proc"
    if [ "$status" -ne 0 ]; then
      tail -n 30 "$e2e_tmp/reader-root.log" >&2
      rm -rf --one-file-system "$base.new"
      return 1
    fi
    touch "$base.new/.complete"
    mv "$base.new" "$base"
  fi

  overlay_debian_root "$base"
}

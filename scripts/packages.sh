# Sourced by the scripts that need Debian packages: asks apt only for what is missing.
#   packages_install PACKAGE...   installs those of the packages that are not installed; status
#                                 non-zero when apt fails
# and the package sets more than one script needs:
#   windows_packages              the Windows build, its installer and its runs under Wine
#   packages_require WHAT TOOL... those of the tools that are still not on PATH, named, and status 1

windows_packages=(g++-mingw-w64-x86-64-posix nsis wine wine64)

packages_install() {
  local missing=() package
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  echo "Installing: ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -qq &&
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# Nothing is skipped for a missing tool: a script that needs one stops and names it.
packages_require() {
  local what=$1 tool missing=()
  shift
  for tool in "$@"; do command -v "$tool" >/dev/null || missing+=("$tool"); done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "$what: ${missing[*]} not installed (scripts/install-deps.sh installs it)" >&2
  return 1
}

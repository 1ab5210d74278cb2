# Sourced by the end-to-end tests: a home of the test's own under WORK, so nothing of the
# user's is read or written, with the program's settings folder and a private runtime folder.
# Usage: source own_home.sh WORK
export HOME=$1/home XDG_CONFIG_HOME=$1/home/.config XDG_DATA_HOME=$1/home/.local/share
export XDG_CACHE_HOME=$1/home/.cache XDG_RUNTIME_DIR=$1/run
mkdir -p "$XDG_CONFIG_HOME/Marrowfen" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

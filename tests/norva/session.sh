# The helpers of a session case (run-session).  ROOT is the installed root;
# the case runs in an empty directory of its own, with norva found on PATH
# under that name (so its messages name it "norva").

NORVAROOT=$ROOT
export NORVAROOT
PATH=$ROOT/bin:$PATH
export PATH
unset NORVA_PLATFORM

# The words of a command as a shell reads them back: an empty word, or one
# with a blank or ';', quoted.
words() {
  for w in "$@"; do
    case $w in
      '' | *' '* | *';'* | *'#'* | *'^'*) printf " '%s'" "$w" ;;
      *) printf ' %s' "$w" ;;
    esac
  done
}

# norva ARG...: the program with these arguments, its input from the
# case's standard input (/dev/null unless the case pipes into it).
norva() {
  echo "\$ norva$(words "$@")"
  command norva "$@"
  echo "[exit $?]"
}

# typed LINE...: an interactive norva with these lines typed at its prompt
# (not a terminal, so no prompt is written).
typed() {
  echo "\$ norva"
  for line in "$@"; do echo "> $line"; done
  printf '%s\n' "$@" | command norva
  echo "[exit $?]"
}

# on_terminal LINE...: the same on a pseudo-terminal: the prompt and the
# echo of each typed line appear as a user sees them.
on_terminal() {
  echo "\$ norva   (on a terminal)"
  printf '%s\n' "$@" | "$ON_TERMINAL" "(norva) " norva
  echo "[exit $?]"
}

# with_root DIR ARG...: norva with DIR as its root.
with_root() {
  dir=$1
  shift
  echo "\$ NORVAROOT=$(words "$dir" | cut -c2-) norva$(words "$@")"
  NORVAROOT=$dir command norva "$@"
  echo "[exit $?]"
}

# copy_root DIR: a copy of the installed root, dates kept.
copy_root() {
  mkdir -p "$1" && cp -pR "$ROOT/." "$1"
}

# file NAME: writes the case's text (standard input) to NAME.
file() {
  mkdir -p "$(dirname "$1")"
  cat >"$1"
}

# show NAME...: each file's text, or that it is missing.
show() {
  for f in "$@"; do
    if [ -f "$f" ]; then
      echo "--- $f"
      cat "$f"
    else
      echo "--- $f: missing"
    fi
  done
}

# files: the names of the work directory's files, sorted.
files() {
  echo "--- files:" $(find . -type f | sed 's|^\./||' | LC_ALL=C sort)
}

# note TEXT: a heading in the transcript.
note() {
  echo
  echo "## $*"
}

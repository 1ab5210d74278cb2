#!/usr/bin/env bash
# Runs qmllint over the app's views (the build's marrowfen_views_qmllint command) and fails on
# the kinds of warning the views are clean of: a property whose type QML cannot see (64-bit
# integers, unregistered enums), a property read from an object typed only as QtObject, and a
# handler with no signal behind it, and an unqualified read outside the files listed below. Usage: lint-views.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: lint-views.sh BUILD_DIR}
command=$(ninja -C "$build" -t commands src/app/views/marrowfen_views_qmllint | tail -n 1)
[[ $command == *qmllint* ]] || { echo "lint-views: no qmllint command in $build" >&2; exit 1; }
output=$(bash -c "$command" 2>&1 || true)
kinds='Type "[^"]*" of property "[^"]*" not found|Property "[^"]*" not found on type "QObject"|no matching signal found for handler'
if found=$(grep -E "^Warning: .*($kinds)" <<<"$output"); then
  echo "$found" >&2
  echo "qmllint: the views above read a type QML cannot see or a handler without a signal." >&2
  exit 1
fi
# Outer ids are read through bound components (pragma ComponentBehavior: Bound). These files'
# components are made by another file (a StackView page, a CardList row), so they cannot be
# bound yet: every other file must stay clean of unqualified reads.
unbound='/(panel/MainPage|panel/RootView|overview/SuggestionsSection|overview/WhatGrewSection|tabs/LargeFilesTab|tabs/FoldersTab)\.qml:'
if found=$(grep -E '^Warning: .*Unqualified access' <<<"$output" | grep -vE "$unbound"); then
  echo "$found" >&2
  echo "qmllint: the views above read an outer id from a component that is not bound." >&2
  exit 1
fi
echo "qmllint: views clean of unknown property types, QtObject-typed reads and stray handlers" \
  "($(grep -c '^Warning' <<<"$output" || true) other warnings)"

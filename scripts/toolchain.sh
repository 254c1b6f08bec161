# shellcheck shell=bash disable=SC2034
# Sourced by the scripts: the one place that pins the clang tools' versions.
# clang-tidy and the fuzzing compiler come from one Debian LLVM release.
TP_CLANG_VERSION=19
# The formatter is the one Debian installs by default (clang-format 14): every machine and
# every checker formats alike; the linter and the fuzzing compiler need the newer release.
TP_CLANG_FORMAT=clang-format-14
TP_CLANG_TIDY=clang-tidy-${TP_CLANG_VERSION}

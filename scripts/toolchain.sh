# shellcheck shell=bash disable=SC2034
# Sourced by the scripts: the one place that pins the clang tools' version.
# clang-format and clang-tidy come from the same Debian LLVM release, so the
# formatter, the linter and (later) the fuzzing compiler agree.
TP_CLANG_VERSION=19
TP_CLANG_FORMAT=clang-format-${TP_CLANG_VERSION}
TP_CLANG_TIDY=clang-tidy-${TP_CLANG_VERSION}

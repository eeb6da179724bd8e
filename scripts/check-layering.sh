#!/usr/bin/env bash
# Checks the includes under src/ against the dependency rule of docs/architecture.md and names every file that
# breaks it: check-layering.sh [ROOT]. The rules:
#   - every folder of src/ is in a layer: host, run, script, a subsystem, platform or main;
#   - the host includes no subsystem, no run-wide state, no platform and no program wiring;
#   - run/ (the ground floor) and script/ (the scripted-session runner) include the host only;
#   - no subsystem includes the platform or the program wiring;
#   - the platform includes no subsystem, no run-wide state and no program wiring;
#   - neither the host, run/ nor a subsystem includes a platform library;
#   - the subsystems include each other without a cycle of folders.
# An include counts whichever way it is written: "scan/x.h", <scan/x.h> or "../scan/x.h".
set -uo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root/src" || exit 1

subsystems=(app notify collection scan photo face settings)
is_subsystem() { [[ " ${subsystems[*]} " == *" $1 "* ]]; }

bad=0
violation() {
  echo "layering: $1"
  bad=1
}

for dir in */; do
  dir=${dir%/}
  case $dir in
    host | run | script | platform | main) ;;
    *) is_subsystem "$dir" || violation "src/$dir/ is in no layer of docs/architecture.md" ;;
  esac
done

# Each include of a project header, as "file:line:folder": "folder/x.h" and <folder/x.h> name a folder of
# src/ (a library's <opencv2/...> names none), and a relative "../folder/x.h" or "./x.h" is resolved from
# the including file's folder.
folders=" $(ls -d */ | tr -d / | tr '\n' ' ') "
includes=$(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"][^">]+[">]' --include='*.h' --include='*.cpp' . |
  sed -E 's#^\./##; s#^([^:]+):([0-9]+):[[:space:]]*\#[[:space:]]*include[[:space:]]*[<"]([^">]+)[">].*#\1:\2:\3#' |
  while IFS=: read -r file line path; do
    case $path in
      ./* | ../*) path=$(realpath -m --relative-to=. "$(dirname "$file")/$path") ;;
      */*) ;;
      *) continue ;;
    esac
    to=${path%%/*}
    [[ $folders == *" $to "* ]] && echo "$file:$line:$to"
  done)

edges=""
while IFS=: read -r file line to; do
  [ -n "$file" ] || continue
  from=${file%%/*}
  where="src/$file:$line includes $to/"
  case $from in
    host)
      [ "$to" = host ] || violation "$where: the host includes no subsystem, no run-wide state, no platform and no wiring"
      ;;
    run)
      [ "$to" = host ] || [ "$to" = run ] || violation "$where: the ground floor (run/) includes the host only"
      ;;
    script)
      [ "$to" = host ] || [ "$to" = script ] || violation "$where: the script runner includes the host only"
      ;;
    platform)
      if is_subsystem "$to" || [ "$to" = run ] || [ "$to" = main ]; then
        violation "$where: the platform includes no subsystem, no run-wide state and no wiring"
      fi
      ;;
    main) ;;
    *)
      is_subsystem "$from" || continue
      if [ "$to" = platform ] || [ "$to" = main ]; then
        violation "$where: a subsystem includes no platform code and no wiring"
      elif is_subsystem "$to" && [ "$to" != "$from" ]; then
        edges+="$from $to $file:$line"$'\n'
      fi
      ;;
  esac
done <<<"$includes"

libraries='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](opencv2|dlib|SDL|EGL|GLES|GL/|png\.h|libdeflate|cairo|ft2build|freetype|sndfile|tiny_gltf)'
while IFS= read -r hit; do
  [ -n "$hit" ] && violation "src/${hit%%:*}:$(cut -d: -f2 <<<"$hit"): a platform library outside src/platform and src/main"
done < <(grep -rnE "$libraries" --include='*.h' --include='*.cpp' host run script "${subsystems[@]}" 2>/dev/null)

# tsort names the folders of a cycle when the folder graph has one.
if [ -n "$edges" ]; then
  loop=$(cut -d' ' -f1,2 <<<"$edges" | sort -u | tsort 2>&1 >/dev/null | sed -nE 's/^tsort: ([A-Za-z0-9_]+)$/\1/p')
  if [ -n "$loop" ]; then
    violation "the subsystems include each other in a cycle: $(tr '\n' ' ' <<<"$loop")"
    while read -r from to at; do
      [ -n "$from" ] || continue
      if grep -qx "$from" <<<"$loop" && grep -qx "$to" <<<"$loop"; then echo "  $from -> $to (src/$at)"; fi
    done < <(sort -u -k1,2 <<<"$edges")
  fi
fi
exit $bad

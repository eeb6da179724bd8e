#!/usr/bin/env bash
# Builds the web page's libraries with emscripten from Debian's source packages into a cache outside
# the repository, one folder per library, named by its version and emscripten's, built once per machine:
#   web-deps.sh [CACHE]   (default ${XDG_CACHE_HOME:-$HOME/.cache}/kivo-web)
# It prints the folders, separated by ';' (a CMake prefix path). The sources come through a private apt
# configuration naming the machine's own archive with deb-src, so /etc/apt is left as it is.
set -euo pipefail
cache=${1:-${XDG_CACHE_HOME:-$HOME/.cache}/kivo-web}
jobs=${KIVO_WEB_JOBS:-6}
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
mkdir -p "$cache/apt/lists/partial" "$cache/src"

# The archive and suites of the machine's own Debian sources, as deb-src.
apt_conf=$cache/apt/sources.list
{
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -e "$f" ] || continue
    awk 'function out() { if (u != "" && u ~ /debian/) { n = split(s, a, " "); for (i = 1; i <= n; i++) print "deb-src", u, a[i] c }; u = "" }
         /^URIs:/ { u = $2 } /^Suites:/ { s = ""; for (i = 2; i <= NF; i++) s = s " " $i }
         /^Components:/ { c = ""; for (i = 2; i <= NF; i++) c = c " " $i }
         /^$/ { out() } END { out() }' "$f"
  done
  if [ -e /etc/apt/sources.list ]; then sed -n 's/^deb \(.*debian.*\)/deb-src \1/p' /etc/apt/sources.list; fi
} | sort -u >"$apt_conf.new"
mv "$apt_conf.new" "$apt_conf"
apt_opts=(-o "Dir::Etc::SourceList=$apt_conf" -o "Dir::Etc::SourceParts=-" -o "Dir::State::Lists=$cache/apt/lists"
  -o "Dir::Cache=$cache/apt/cache" -o "Debug::NoLocking=1" -o "APT::Sandbox::User=$(id -un)")
if [ ! -e "$cache/apt/updated" ] || ! cmp -s "$apt_conf" "$cache/apt/updated"; then
  apt-get "${apt_opts[@]}" update -qq
  cp "$apt_conf" "$cache/apt/updated"
fi

version_of() { apt-cache "${apt_opts[@]}" showsrc "$1" | awk '/^Version:/ { print $2; exit }'; }
safe() { local s=$1; echo "${s//[:~+]/_}"; }

# Unpacks a source package once; echoes its folder.
source_of() {
  local pkg=$1 ver=$2 dir
  dir=$cache/src/$(safe "$1-$2")
  if [ ! -d "$dir" ]; then
    rm -rf "$dir.tmp" && mkdir -p "$dir.tmp"
    (cd "$dir.tmp" && apt-get "${apt_opts[@]}" source -qq --download-only "$pkg=$ver" >&2 &&
      dpkg-source --no-check -x ./*.dsc unpacked >/dev/null)
    mv "$dir.tmp/unpacked" "$dir" && rm -rf "$dir.tmp"
  fi
  echo "$dir"
}

# emcmake's way, but with a node that runs emscripten 3.1.6's programs: node 18 and later would fetch the
# .wasm file as a URL, and no longer take --experimental-wasm-threads (configure checks run them).
web_cmake=(-DCMAKE_TOOLCHAIN_FILE=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake
  "-DCMAKE_CROSSCOMPILING_EMULATOR=$(command -v node);--no-experimental-fetch")
em_v=$(dpkg-query -W -f='${Version}' emscripten)
prefixes=()
# Configures, builds and installs a CMake project; zlib's Debian source lacks what its CMake file names,
# so it takes its own configure script.
configure_build_install() {
  local name=$1 src=$2 prefix=$3
  shift 3
  case $name in
    zlib)
      cp -a "$src" "$prefix.build" && cd "$prefix.build" &&
        emconfigure ./configure --static --prefix="$prefix" && emmake make -j "$jobs" libz.a && make install
      return ;;
    opus)  # this version's CMake files are incomplete in its release
      cp -a "$src" "$prefix.build" && cd "$prefix.build" &&
        emconfigure ./configure --host=wasm32-unknown-linux --prefix="$prefix" --disable-shared --enable-static --disable-doc \
          --disable-extra-programs --disable-stack-protector && emmake make -j "$jobs" && make install
      return ;;
    libdeflate)  # a plain Makefile in this version
      cp -a "$src" "$prefix.build" && cd "$prefix.build" &&
        emmake make -j "$jobs" libdeflate.a CC=emcc AR=emar DISABLE_SHARED=1 &&
        mkdir -p "$prefix/lib" "$prefix/include" && cp libdeflate.a "$prefix/lib/" && cp libdeflate.h "$prefix/include/"
      return ;;
  esac
  # The libraries built before this one are found first (the emscripten toolchain searches only its roots).
  local roots
  roots=$(IFS=";"; echo "${prefixes[*]}")
  cmake "${web_cmake[@]}" -S "$src" -B "$prefix.build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF -DCMAKE_FIND_ROOT_PATH="$roots" "$@" &&
    cmake --build "$prefix.build" -j "$jobs" && cmake --install "$prefix.build"
}

# Builds one library into its own folder unless that folder is complete.
build_one() {
  local name=$1 ver=$2 prefix src began=$SECONDS
  shift 2
  prefix=$cache/$(safe "$name-$ver-em$em_v")
  prefixes+=("$prefix")
  [ -e "$prefix/.built" ] && return 0
  src=$(source_of "$name" "$ver")
  echo "web-deps: building $name $ver into $prefix" >&2
  rm -rf "$prefix" "$prefix.build"
  if ! (configure_build_install "$name" "$src" "$prefix" "$@") >"$prefix.log" 2>&1; then
    tail -30 "$prefix.log" >&2
    echo "web-deps: $name failed; the whole log is $prefix.log" >&2
    return 1
  fi
  rm -rf "$prefix.build"
  touch "$prefix/.built"
  echo "web-deps: $name took $((SECONDS - began)) s" >&2
}

began=$SECONDS
build_one zlib "$(version_of zlib)"
zlib=(-DZLIB_INCLUDE_DIR="${prefixes[0]}/include" -DZLIB_LIBRARY="${prefixes[0]}/lib/libz.a")
build_one libpng1.6 "$(version_of libpng1.6)" "${zlib[@]}" -DPNG_SHARED=OFF -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF
build_one freetype "$(version_of freetype)" "${zlib[@]}" -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON -DFT_REQUIRE_ZLIB=ON
build_one dlib "$(version_of dlib)" -DDLIB_NO_GUI_SUPPORT=ON -DDLIB_USE_BLAS=OFF -DDLIB_USE_LAPACK=OFF \
  -DDLIB_USE_CUDA=OFF -DSOVERSION=19.24 -DDLIB_PNG_SUPPORT=OFF -DDLIB_JPEG_SUPPORT=OFF -DDLIB_GIF_SUPPORT=OFF \
  -DDLIB_WEBP_SUPPORT=OFF -DDLIB_USE_FFTW=OFF -DDLIB_USE_MKL_FFT=OFF -DDLIB_LINK_WITH_SQLITE3=OFF
# imgcodecs reads the demo feeds' pictures (PNG only, through the libpng above); videoio, without a backend,
# is only linked for the desktop's file and webcam sources.
png=(-DPNG_PNG_INCLUDE_DIR="${prefixes[1]}/include" -DPNG_LIBRARY="${prefixes[1]}/lib/libpng16.a")
build_one opencv "$(version_of opencv)" "${zlib[@]}" "${png[@]}" \
  -DBUILD_LIST=core,imgproc,imgcodecs,videoio,features2d,calib3d,video,flann \
  -DCPU_BASELINE= -DCPU_DISPATCH= -DWITH_QUIRC=OFF -DBUILD_ZLIB=OFF -DWITH_PTHREADS_PF=OFF -DWITH_IPP=OFF \
  -DWITH_ITT=OFF -DWITH_OPENCL=OFF -DWITH_TBB=OFF -DWITH_OPENMP=OFF -DWITH_EIGEN=OFF -DWITH_LAPACK=OFF \
  -DWITH_PROTOBUF=OFF -DWITH_ADE=OFF -DWITH_FFMPEG=OFF -DWITH_GSTREAMER=OFF -DWITH_V4L=OFF -DWITH_GTK=OFF \
  -DWITH_JPEG=OFF -DWITH_PNG=ON -DBUILD_PNG=OFF -DWITH_TIFF=OFF -DWITH_WEBP=OFF -DWITH_OPENJPEG=OFF -DWITH_JASPER=OFF \
  -DWITH_OPENEXR=OFF -DWITH_VA=OFF -DWITH_VA_INTEL=OFF -DWITH_1394=OFF -DWITH_CAROTENE=OFF \
  -DBUILD_TESTS=OFF -DBUILD_PERF_TESTS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_opencv_apps=OFF -DBUILD_DOCS=OFF \
  -DBUILD_JAVA=OFF -DBUILD_opencv_python2=OFF -DBUILD_opencv_python3=OFF -DBUILD_opencv_js=OFF \
  -DBUILD_ITT=OFF -DCV_TRACE=OFF -DOPENCV_GENERATE_PKGCONFIG=OFF -DBUILD_opencv_world=OFF -DENABLE_PIC=OFF \
  -DCMAKE_C_FLAGS=-msimd128 -DCMAKE_CXX_FLAGS=-msimd128
# The sounds are FLAC: libsndfile reads it only with all of Xiph's libraries.
build_one libdeflate "$(version_of libdeflate)"
build_one libogg "$(version_of libogg)" -DINSTALL_DOCS=OFF -DBUILD_TESTING=OFF
build_one flac "$(version_of flac)" -DBUILD_CXXLIBS=OFF -DBUILD_PROGRAMS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOCS=OFF \
  -DBUILD_TESTING=OFF -DINSTALL_MANPAGES=OFF -DWITH_OGG=ON -DWITH_STACK_PROTECTOR=OFF -DWITH_FORTIFY_SOURCE=OFF
build_one libvorbis "$(version_of libvorbis)" -DBUILD_TESTING=OFF
build_one opus "$(version_of opus)"
build_one libsndfile "$(version_of libsndfile)" -DBUILD_PROGRAMS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_TESTING=OFF \
  -DENABLE_CPACK=OFF -DENABLE_EXTERNAL_LIBS=ON -DENABLE_MPEG=OFF -DINSTALL_MANPAGES=OFF -DBUILD_REGTEST=OFF \
  -DENABLE_PACKAGE_CONFIG=ON -DCMAKE_DISABLE_FIND_PACKAGE_ALSA=ON -DCMAKE_DISABLE_FIND_PACKAGE_Speex=ON \
  -DCMAKE_DISABLE_FIND_PACKAGE_SQLite3=ON
if ((SECONDS - began > 5)); then echo "web-deps: the libraries took $((SECONDS - began)) s" >&2; fi
(IFS=";"; echo "${prefixes[*]}")

// The five screens of the app, compared by exact, case-sensitive equality.
#pragma once

namespace kivo::screens {

inline constexpr const char* kMainMenu = "KivoMainMenu";
inline constexpr const char* kScanMarker = "KivoScanMarker";
inline constexpr const char* kScanTatoo = "KivoScanTatoo";
inline constexpr const char* kFotoKarakter = "KivoFotoKarakter";
inline constexpr const char* kFotoFaceAR = "KivoFotoFaceAR";

}  // namespace kivo::screens

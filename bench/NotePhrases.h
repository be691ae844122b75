// Annotation texts of the kind drafters write, for the generated drawings of
// the benchmarks: kanji, kana, half-width katakana, symbols and runs of blanks.
#pragma once

// clang-format off
inline constexpr const char* kNotePhrases[] = {
    "引出注釈", "鉄筋コンクリート造 壁厚150", "FL+1200", "既製品 ｶﾀﾛｸﾞ品番 AB-123",
    "換気扇 φ100", "押入  中段あり", "W1800 x H2000", "天井高 CH=2400",
    "仕上: ビニルクロス貼り", "注) 現場にて寸法確認のこと", "階段 蹴上げ 200 踏面 250",
    "北側斜線 制限",
};
// clang-format on

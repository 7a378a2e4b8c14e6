/*
 * Answers which television standards and which name belong to the user's country, and from that
 * whether the program works in NTSC. Facts about the system come from a replaceable source and are
 * matched against a fixed table of countries; the names come from the locale for the user's own
 * country and from a second table for the rest. The norm stored in the program's settings goes
 * before the country's, whose answer is kept in an atomic until a new norm is set. The mismatch
 * warning and the country list for a combo box are built on these same lookups.
 */
#include "tv/standards/CountryStandards.h"
#include "tv/standards/CountryList.h"

#include <langinfo.h>
#include <locale.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <set>

#include "core/memory/ProgramBase.h"
#include "core/settings/ProgramProfile.h"
#include "core/settings/SettingsStore.h"
#include "core/text/ResString.h"
#include "gui/legacy/requester/CFlexReq.h"
#include "platform/ui/Controls.h"
#include "platform/ui/User.h"

// The norm bits are masked straight out of the settings' flags3 word and written back there
// without conversion, so both sets of constants must have the same values.
static_assert(kTvNormNtsc == kFlags3Ntsc && kTvNormNotNtsc == kFlags3Pal);

namespace tvnorm {

namespace {

// Each row gives telephone code, standard bits, geographical id and locale id. Codes, ids and
// locale ids may repeat, and the lookup takes the first row that matches, so the order of rows
// carries meaning: code 269 alone finds 0x10000, not the 0x15 of the row after it. An id of 0
// marks a row that has none; it can't be hit by mistake, since the lookup uses an id only when the
// system's is not 0.
constexpr CountryTvRow kCountryRows[] = {
    {1, 0x1, 244, 0x0409},
    {1, 0x1, 15, 0x2409},
    {1, 0x1, 2, 0x2409},
    {1, 0x1, 22, 0x2409},
    {1, 0x1, 18, 0x2409},
    {1, 0x1, 20, 0x2409},
    {1, 0x1, 250, 0x2409},
    {1, 0x1, 0, 0x0000},
    {1, 0x1, 47, 0x2409},
    {1, 0x1, 63, 0x2409},
    {1, 0x1, 65, 0x1C0A},
    {1, 0x1, 91, 0x2409},
    {1, 0x1, 124, 0x2009},
    {1, 0x1, 155, 0x2409},
    {1, 0x1, 0, 0x2409},
    {1, 0x1, 207, 0x2409},
    {1, 0x1, 248, 0x2409},
    {1, 0x1, 225, 0x2C09},
    {1, 0x1, 229, 0x2409},
    {1, 0x1, 0, 0x2409},
    {1, 0x1, 202, 0x500A},
    {1, 0x1, 218, 0x2409},
    {1, 0x1, 252, 0x2409},
    {2, 0x1, 39, 0x1009},
    {2, 0x1, 39, 0x0C0C},
    {7, 0x2000, 203, 0x0419},
    {7, 0x2000, 137, 0x0000},
    {7, 0x2000, 130, 0x0440},
    {7, 0x2000, 228, 0x0000},
    {7, 0x2000, 238, 0x0000},
    {7, 0x2000, 247, 0x0843},
    {7, 0x2000, 0, 0x0443},
    {20, 0x1000, 67, 0x0C01},
    {27, 0x100, 209, 0x0436},
    {27, 0x100, 209, 0x1C09},
    {30, 0x1000, 98, 0x0408},
    {31, 0x10, 176, 0x0413},
    {32, 0x10, 21, 0x0813},
    {32, 0x10, 0, 0x080C},
    {33, 0x40000, 84, 0x040C},
    {33, 0x40000, 84, 0x042D},
    {34, 0x10, 217, 0x0403},
    {34, 0x10, 217, 0x0C0A},
    {34, 0x10, 217, 0x040A},
    {36, 0x2000, 109, 0x040E},
    {39, 0x10, 118, 0x0410},
    {39, 0x10, 253, 0x0410},
    {40, 0x20, 200, 0x0418},
    {41, 0x10, 223, 0x0810},
    {41, 0x10, 223, 0x0807},
    {41, 0x10, 223, 0x100C},
    {41, 0x10, 145, 0x1407},
    {43, 0x10, 14, 0x0C07},
    {44, 0x100, 242, 0x0809},
    {45, 0x10, 61, 0x0406},
    {46, 0x10, 221, 0x041D},
    {47, 0x10, 177, 0x0814},
    {47, 0x10, 177, 0x0414},
    {48, 0x10, 191, 0x0415},
    {49, 0x10, 94, 0x0407},
    {51, 0x1, 187, 0x280A},
    {52, 0x1, 166, 0x080A},
    {53, 0x1, 56, 0x0000},
    {53, 0x1, 0, 0x0000},
    {54, 0x400, 11, 0x2C0A},
    {55, 0x200, 32, 0x0416},
    {56, 0x1, 46, 0x340A},
    {57, 0x1, 51, 0x240A},
    {58, 0x1, 249, 0x200A},
    {60, 0x10, 0, 0x043E},
    {61, 0x10, 167, 0x0C09},
    {61, 0x15, 48, 0x0000},
    {62, 0x10, 111, 0x0421},
    {63, 0x1, 201, 0x3409},
    {64, 0x10, 183, 0x1409},
    {65, 0x10, 215, 0x1004},
    {66, 0x10, 227, 0x041E},
    {81, 0x2, 122, 0x0411},
    {82, 0x1, 134, 0x0412},
    {84, 0x1, 251, 0x042A},
    {86, 0x20, 45, 0x0804},
    {90, 0x10, 235, 0x041F},
    {91, 0x10, 113, 0x0439},
    {91, 0x10, 113, 0x0820},
    {91, 0x10, 113, 0x0429},
    {91, 0x10, 113, 0x0446},
    {92, 0x10, 190, 0x0000},
    {92, 0x10, 0, 0x0420},
    {93, 0x10, 3, 0x0000},
    {94, 0x10, 42, 0x0000},
    {95, 0x1, 27, 0x0000},
    {98, 0x1000, 116, 0x0000},
    {212, 0x1000, 159, 0x1801},
    {213, 0x10, 4, 0x1401},
    {216, 0x1000, 234, 0x1C01},
    {218, 0x1000, 148, 0x1001},
    {220, 0x10000, 86, 0x0000},
    {221, 0x10000, 210, 0x0000},
    {222, 0x1000, 162, 0x0000},
    {223, 0x10000, 157, 0x0000},
    {224, 0x10000, 100, 0x0000},
    {225, 0x10000, 119, 0x0000},
    {226, 0x10000, 245, 0x0000},
    {227, 0x10000, 173, 0x0000},
    {228, 0x10000, 232, 0x0000},
    {229, 0x10000, 28, 0x0000},
    {230, 0x1000, 160, 0x0000},
    {231, 0x10, 142, 0x0000},
    {232, 0x10, 213, 0x0000},
    {233, 0x10, 89, 0x0000},
    {234, 0x10, 175, 0x0000},
    {235, 0x10, 41, 0x0000},
    {236, 0x10, 55, 0x0000},
    {237, 0x10, 49, 0x0000},
    {238, 0x15, 57, 0x0000},
    {239, 0x10, 233, 0x0000},
    {240, 0x1000, 69, 0x0000},
    {241, 0x10000, 87, 0x0000},
    {242, 0x2000, 43, 0x0000},
    {243, 0x10000, 44, 0x0000},
    {244, 0x100, 9, 0x0000},
    {245, 0x15, 196, 0x0000},
    {246, 0x1, 0, 0x0000},
    {247, 0x15, 0, 0x0000},
    {248, 0x10, 0, 0x0000},
    {249, 0x10, 219, 0x0000},
    {250, 0x10, 204, 0x0000},
    {251, 0x10, 73, 0x0000},
    {252, 0x10, 216, 0x0000},
    {253, 0x10000, 0, 0x0000},
    {254, 0x10, 129, 0x0441},
    {255, 0x10, 239, 0x0000},
    {256, 0x10, 240, 0x0000},
    {257, 0x10000, 38, 0x0000},
    {258, 0x10, 168, 0x0000},
    {260, 0x10, 263, 0x0000},
    {261, 0x10000, 149, 0x0000},
    {262, 0x10000, 198, 0x0000},
    {263, 0x10, 264, 0x3009},
    {264, 0x100, 254, 0x0000},
    {265, 0x15, 156, 0x0000},
    {266, 0x100, 146, 0x0000},
    {267, 0x10000, 19, 0x0000},
    {268, 0x10, 260, 0x0000},
    {269, 0x10000, 153, 0x0000},
    {269, 0x15, 50, 0x0000},
    {290, 0x15, 211, 0x0000},
    {291, 0x15, 71, 0x0000},
    {297, 0x1, 1, 0x0000},
    {298, 0x10, 81, 0x0438},
    {299, 0x1, 93, 0x0000},
    {350, 0x10, 90, 0x0000},
    {351, 0x10, 193, 0x0816},
    {352, 0x10, 147, 0x1007},
    {352, 0x10, 147, 0x140C},
    {353, 0x100, 68, 0x1809},
    {354, 0x10, 110, 0x040F},
    {355, 0x10, 6, 0x041C},
    {356, 0x10, 163, 0x0000},
    {357, 0x10, 59, 0x0000},
    {358, 0x10, 77, 0x040B},
    {358, 0x10, 0, 0x081D},
    {359, 0x2000, 35, 0x0402},
    {370, 0x10, 141, 0x0427},
    {370, 0x10, 0, 0x0827},
    {371, 0x2000, 140, 0x0426},
    {372, 0x10, 70, 0x0425},
    {373, 0x2000, 152, 0x0000},
    {374, 0x2000, 7, 0x042B},
    {375, 0x2000, 29, 0x0423},
    {376, 0x15, 8, 0x0000},
    {377, 0x4000, 158, 0x180C},
    {378, 0x10, 214, 0x0000},
    {380, 0x2000, 241, 0x0422},
    {381, 0x10, 0, 0x0000},
    {385, 0x10, 108, 0x041A},
    {386, 0x10, 212, 0x0424},
    {387, 0x10, 25, 0x0000},
    {389, 0x10, 19618, 0x042F},
    {420, 0x20, 75, 0x0405},
    {421, 0x10, 143, 0x041B},
    {500, 0x100, 79, 0x0000},
    {501, 0x1, 24, 0x2809},
    {502, 0x1, 99, 0x100A},
    {503, 0x1, 72, 0x440A},
    {504, 0x1, 106, 0x480A},
    {505, 0x1, 182, 0x4C0A},
    {506, 0x1, 54, 0x140A},
    {507, 0x1, 192, 0x180A},
    {508, 0x10000, 206, 0x0000},
    {509, 0x1, 103, 0x0000},
    {590, 0x10000, 96, 0x0000},
    {590, 0x15, 0, 0x0000},
    {591, 0x400, 26, 0x400A},
    {592, 0x10000, 101, 0x0000},
    {593, 0x1, 66, 0x300A},
    {594, 0x10000, 76, 0x0000},
    {595, 0x400, 185, 0x3C0A},
    {596, 0x10000, 150, 0x0000},
    {597, 0x1, 181, 0x0000},
    {598, 0x400, 246, 0x380A},
    {599, 0x1, 169, 0x0000},
    {670, 0x15, 0, 0x0000},
    {670, 0x15, 0, 0x0000},
    {670, 0x15, 0, 0x0000},
    {671, 0x1, 97, 0x0000},
    {672, 0x15, 135, 0x0000},
    {672, 0x15, 0, 0x0000},
    {672, 0x10, 172, 0x0000},
    {673, 0x10, 37, 0x083E},
    {674, 0x15, 180, 0x0000},
    {675, 0x10, 194, 0x0000},
    {676, 0x1, 231, 0x0000},
    {677, 0x15, 30, 0x0000},
    {678, 0x15, 174, 0x0000},
    {679, 0x1, 78, 0x0000},
    {680, 0x1, 195, 0x0000},
    {681, 0x10000, 256, 0x0000},
    {682, 0x10, 58, 0x0000},
    {683, 0x15, 171, 0x0000},
    {684, 0x1, 10, 0x0000},
    {685, 0x10, 259, 0x0000},
    {686, 0x10, 133, 0x0000},
    {687, 0x10000, 170, 0x0000},
    {688, 0x15, 236, 0x0000},
    {689, 0x10000, 82, 0x0000},
    {690, 0x15, 230, 0x0000},
    {691, 0x1, 80, 0x0000},
    {692, 0x1, 199, 0x0000},
    {850, 0x2000, 131, 0x0412},
    {852, 0x100, 104, 0x0C04},
    {853, 0x100, 151, 0x1404},
    {855, 0x10, 40, 0x0000},
    {856, 0x10, 138, 0x0000},
    {871, 0x15, 0, 0x0000},
    {872, 0x15, 0, 0x0000},
    {873, 0x15, 0, 0x0000},
    {874, 0x15, 0, 0x0000},
    {880, 0x10, 23, 0x0000},
    {886, 0x1, 237, 0x0404},
    {960, 0x10, 165, 0x0000},
    {961, 0x1000, 139, 0x3001},
    {962, 0x10, 126, 0x2C01},
    {963, 0x1000, 222, 0x2801},
    {963, 0x1000, 222, 0x045A},
    {964, 0x1000, 121, 0x0801},
    {965, 0x10, 136, 0x3401},
    {966, 0x1000, 205, 0x0401},
    {967, 0x10, 261, 0x2401},
    {968, 0x10, 164, 0x2001},
    {971, 0x10, 224, 0x3801},
    {972, 0x10, 117, 0x040D},
    {973, 0x10, 17, 0x3C01},
    {974, 0x10, 197, 0x4001},
    {975, 0x15, 34, 0x0000},
    {976, 0x2000, 154, 0x0450},
    {977, 0x10, 178, 0x0000},
    {994, 0x2000, 5, 0x042C},
    {994, 0x2000, 0, 0x082C},
    {995, 0x2000, 88, 0x0437},
};

// The name of each country of the table by its telephone code, for a
// system whose locale names none but the user's own country (or none at
// all, as the C locale).
struct CountryNameRow {
  uint16_t code;
  const char* name;
};
// One name for each telephone code, so territories that share a code share the name too: the rows
// of code 41 with the geographical ids 223 and 145 are both "Switzerland". A code added to the
// standards table needs an entry here as well, or GetCountryNameByCode fails for it and the
// country list leaves it out, unless it is the user's own and the locale names it.
constexpr CountryNameRow kCountryNames[] = {
    {1, "United States"}, {2, "Canada"}, {7, "Russia"}, {20, "Egypt"}, {27, "South Africa"}, {30, "Greece"},
    {31, "Netherlands"}, {32, "Belgium"}, {33, "France"}, {34, "Spain"}, {36, "Hungary"}, {39, "Italy"},
    {40, "Romania"}, {41, "Switzerland"}, {43, "Austria"}, {44, "United Kingdom"}, {45, "Denmark"}, {46, "Sweden"},
    {47, "Norway"}, {48, "Poland"}, {49, "Germany"}, {51, "Peru"}, {52, "Mexico"}, {53, "Cuba"}, {54, "Argentina"},
    {55, "Brazil"}, {56, "Chile"}, {57, "Colombia"}, {58, "Venezuela"}, {60, "Malaysia"}, {61, "Australia"},
    {62, "Indonesia"}, {63, "Philippines"}, {64, "New Zealand"}, {65, "Singapore"}, {66, "Thailand"}, {81, "Japan"},
    {82, "Korea"}, {84, "Vietnam"}, {86, "China"}, {90, "Turkey"}, {91, "India"}, {92, "Pakistan"},
    {93, "Afghanistan"}, {94, "Sri Lanka"}, {95, "Myanmar"}, {98, "Iran"}, {212, "Morocco"}, {213, "Algeria"},
    {216, "Tunisia"}, {218, "Libya"}, {220, "Gambia"}, {221, "Senegal"}, {222, "Mauritania"}, {223, "Mali"},
    {224, "Guinea"}, {225, "Ivory Coast"}, {226, "Burkina Faso"}, {227, "Niger"}, {228, "Togo"}, {229, "Benin"},
    {230, "Mauritius"}, {231, "Liberia"}, {232, "Sierra Leone"}, {233, "Ghana"}, {234, "Nigeria"}, {235, "Chad"},
    {236, "Central African Republic"}, {237, "Cameroon"}, {238, "Cape Verde"}, {239, "Sao Tome and Principe"},
    {240, "Equatorial Guinea"}, {241, "Gabon"}, {242, "Congo"}, {243, "Congo (DRC)"}, {244, "Angola"},
    {245, "Guinea-Bissau"}, {246, "Diego Garcia"}, {247, "Ascension Island"}, {248, "Seychelles"}, {249, "Sudan"},
    {250, "Rwanda"}, {251, "Ethiopia"}, {252, "Somalia"}, {253, "Djibouti"}, {254, "Kenya"}, {255, "Tanzania"},
    {256, "Uganda"}, {257, "Burundi"}, {258, "Mozambique"}, {260, "Zambia"}, {261, "Madagascar"}, {262, "Reunion"},
    {263, "Zimbabwe"}, {264, "Namibia"}, {265, "Malawi"}, {266, "Lesotho"}, {267, "Botswana"}, {268, "Swaziland"},
    {269, "Comoros"}, {290, "Saint Helena"}, {291, "Eritrea"}, {297, "Aruba"}, {298, "Faroe Islands"},
    {299, "Greenland"}, {350, "Gibraltar"}, {351, "Portugal"}, {352, "Luxembourg"}, {353, "Ireland"},
    {354, "Iceland"}, {355, "Albania"}, {356, "Malta"}, {357, "Cyprus"}, {358, "Finland"}, {359, "Bulgaria"},
    {370, "Lithuania"}, {371, "Latvia"}, {372, "Estonia"}, {373, "Moldova"}, {374, "Armenia"}, {375, "Belarus"},
    {376, "Andorra"}, {377, "Monaco"}, {378, "San Marino"}, {380, "Ukraine"}, {381, "Serbia"}, {385, "Croatia"},
    {386, "Slovenia"}, {387, "Bosnia and Herzegovina"}, {389, "Macedonia"}, {420, "Czech Republic"},
    {421, "Slovakia"}, {500, "Falkland Islands"}, {501, "Belize"}, {502, "Guatemala"}, {503, "El Salvador"},
    {504, "Honduras"}, {505, "Nicaragua"}, {506, "Costa Rica"}, {507, "Panama"}, {508, "Saint Pierre and Miquelon"},
    {509, "Haiti"}, {590, "Guadeloupe"}, {591, "Bolivia"}, {592, "Guyana"}, {593, "Ecuador"},
    {594, "French Guiana"}, {595, "Paraguay"}, {596, "Martinique"}, {597, "Suriname"}, {598, "Uruguay"},
    {599, "Netherlands Antilles"}, {670, "Timor-Leste"}, {671, "Guam"}, {672, "Norfolk Island"}, {673, "Brunei"},
    {674, "Nauru"}, {675, "Papua New Guinea"}, {676, "Tonga"}, {677, "Solomon Islands"}, {678, "Vanuatu"},
    {679, "Fiji"}, {680, "Palau"}, {681, "Wallis and Futuna"}, {682, "Cook Islands"}, {683, "Niue"},
    {684, "American Samoa"}, {685, "Samoa"}, {686, "Kiribati"}, {687, "New Caledonia"}, {688, "Tuvalu"},
    {689, "French Polynesia"}, {690, "Tokelau"}, {691, "Micronesia"}, {692, "Marshall Islands"},
    {850, "North Korea"}, {852, "Hong Kong SAR"}, {853, "Macao SAR"}, {855, "Cambodia"}, {856, "Laos"},
    {871, "Inmarsat (Atlantic East)"}, {872, "Inmarsat (Pacific)"}, {873, "Inmarsat (Indian Ocean)"},
    {874, "Inmarsat (Atlantic West)"}, {880, "Bangladesh"}, {886, "Taiwan"}, {960, "Maldives"}, {961, "Lebanon"},
    {962, "Jordan"}, {963, "Syria"}, {964, "Iraq"}, {965, "Kuwait"}, {966, "Saudi Arabia"}, {967, "Yemen"},
    {968, "Oman"}, {971, "United Arab Emirates"}, {972, "Israel"}, {973, "Bahrain"}, {974, "Qatar"},
    {975, "Bhutan"}, {976, "Mongolia"}, {977, "Nepal"}, {994, "Azerbaijan"}, {995, "Georgia"},
};

// Returns a literal from the table, which stays valid and is not to be freed, or null for a code
// without an entry.
const char* TableCountryName(int code) {
  for (const CountryNameRow& row : kCountryNames)
    if (row.code == code) return row.name;
  return nullptr;
}

// The size each name buffer handed to this code must have, since CopyName writes up to the last of
// these bytes however short the text is.
constexpr size_t kCountryNameSize = 128;

// The leading decimal digits of a text ("+49" and "0049" give 49).
int32_t LeadingCode(const char* text) {
  // Null gives 0, as does a text without leading digits. No row has the code 0, so such a result
  // matches no country.
  if (!text) return 0;
  while (*text == '+' || *text == ' ') ++text;
  int32_t code = 0;
  // Leading zeros vanish by themselves: "0049" runs through 0, 0, 4 and 49. The first character
  // that is no digit ends the number.
  for (; *text >= '0' && *text <= '9'; ++text) code = code * 10 + (*text - '0');
  return code;
}

// Fills in only the telephone code and the country's name; the geographical id and the locale id
// keep the values the structure starts with. Each call reads the ini file and the locale anew.
CountrySystemFacts SystemFacts() {
  CountrySystemFacts facts;
  facts.code = ReadProgramIniInt("Special", "TvCountryCode", 0);
  // The empty locale name selects the user's environment, not the locale the process has set.
  // newlocale fails when that locale is not installed, and then the C locale, which is always
  // there, takes its place.
  locale_t locale = newlocale(LC_TELEPHONE_MASK | LC_ADDRESS_MASK, "", static_cast<locale_t>(0));
  if (!locale) locale = newlocale(LC_TELEPHONE_MASK | LC_ADDRESS_MASK, "C", static_cast<locale_t>(0));
  if (locale) {
    // The code from the ini file wins; the locale's international prefix is used only when that
    // entry is absent or 0.
    if (facts.code == 0) facts.code = LeadingCode(nl_langinfo_l(_NL_TELEPHONE_INT_PREFIX, locale));
    if (const char* name = nl_langinfo_l(_NL_ADDRESS_COUNTRY_NAME, locale)) facts.countryName = name;
    // The texts returned by nl_langinfo_l belong to the locale object, so both must be taken
    // before it is freed.
    freelocale(locale);
  }
  return facts;
}

// Held as an atomic so that the source can be exchanged while another thread is asking for the
// facts.
std::atomic<CountryFactsSource> g_factsSource{SystemFacts};

// The program's TV norm lives in the settings record ("Factors" "Flags3"),
// where the settings page and the settings file put it. Without either bit
// there the user's country decides; its answer is found once and kept here,
// not in the settings, so that a word stored without a standard stays as
// the file has it.
std::atomic_ref<uint32_t> ProgramTvNormWord() { return std::atomic_ref<uint32_t>(InitialSettings.flags3); }
// 0 means that the country has not been asked yet; otherwise this is either kTvNormNtsc or
// kTvNormNotNtsc.
std::atomic<uint32_t> g_countryTvNorm{0};

void CopyName(char* name, const std::string& text) {
  if (!name) return;
  // A longer text is cut to 127 characters. strncpy writes no terminator in that case, so the last
  // byte is set separately.
  std::strncpy(name, text.c_str(), kCountryNameSize - 1);
  name[kCountryNameSize - 1] = 0;
}

}  // namespace

// The array has no end marker, so a caller that walks it needs the count; null is accepted by one
// that does not.
const CountryTvRow* CountryTvTable(int32_t* count) {
  if (count) *count = static_cast<int32_t>(sizeof kCountryRows / sizeof kCountryRows[0]);
  return kCountryRows;
}

CountrySystemFacts ReadCountrySystemFacts() { return g_factsSource.load()(); }

// Returns the source used until now, so that a caller can put it back later; null brings back the
// system's own. An answer that IsNtscCountry has already kept is not touched by the exchange and
// holds until SetProgramTvNormBits clears it.
CountryFactsSource SetCountryFactsSource(CountryFactsSource source) {
  return g_factsSource.exchange(source ? source : SystemFacts);
}

// Each of the three outputs may be null. The name is the one the facts carry, not one from the
// table, and is written even when no row matches. In that case the standards are 0 and the result
// is false, so an unknown country counts as not NTSC.
bool GetCountryTvStandard(int* standards, int* code, char* name) {
  const CountrySystemFacts facts = ReadCountrySystemFacts();
  if (name) *name = 0;
  CopyName(name, facts.countryName);
  int32_t foundCode = facts.code;
  uint32_t found = 0;
  // The geographical id decides when there is one (no fall-back to the
  // locale), else the locale id, else the telephone code.
  for (const CountryTvRow& row : kCountryRows) {
    // One key is chosen for the whole search. With the geographical id 94 the row of code 49 is
    // found, with standards 0x10; with an id the table lacks, nothing is found, even if the locale
    // id or the code would have matched.
    const bool match = facts.geoId != 0 ? row.geoId == facts.geoId
                       : facts.lcid != 0 ? row.lcid == facts.lcid
                                         : row.code == facts.code;
    if (!match) continue;
    found = row.standards;
    // Only a match by geographical id replaces the code; after a match by locale id the code from
    // the facts is still the one reported.
    if (facts.geoId != 0) foundCode = row.code;
    // The first match must end the search, because later rows can disagree: locale id 0x0412
    // stands at code 82 with 0x1 and again at code 850 with 0x2000, and the former counts.
    break;
  }
  if (code) *code = foundCode;
  if (standards) *standards = static_cast<int>(found);
  // One NTSC bit is enough, so a row that combines several standards answers true if NTSC is among
  // them.
  return (found & kAnalogVideoNtscMask) != 0;
}

// The stored setting comes first, then the answer kept for the country. 0 means that neither is
// there yet; IsNtscCountry then works it out.
uint32_t GetProgramTvNormBits() {
  const uint32_t setting = ProgramTvNormWord().load() & (kTvNormNtsc | kTvNormNotNtsc);
  return setting ? setting : g_countryTvNorm.load();
}

// Replaces just the two norm bits and ignores others in the argument. Passing 0 removes the stored
// norm and leaves the decision to the country again.
void SetProgramTvNormBits(uint32_t bits) {
  std::atomic_ref<uint32_t> word = ProgramTvNormWord();
  uint32_t old = word.load();
  // The word holds other flags that may change at the same time. A failed exchange loads the
  // current word into old, and the new value is built from that, so a flag set meanwhile by
  // another atomic write is not lost.
  while (!word.compare_exchange_weak(old, (old & ~(kTvNormNtsc | kTvNormNotNtsc)) |
                                              (bits & (kTvNormNtsc | kTvNormNotNtsc)))) {
  }
  // Without this, a norm removed from the settings would be followed by the country's earlier
  // answer instead of a new lookup.
  g_countryTvNorm.store(0);
}

bool IsNtscCountry() {
  const uint32_t bits = GetProgramTvNormBits();
  // This test comes first, so if the settings hold both bits the answer is not NTSC.
  if (bits & kTvNormNotNtsc) return false;
  if (bits & kTvNormNtsc) return true;
  const bool ntsc = GetCountryTvStandard(nullptr, nullptr, nullptr);
  // Kept so that later calls need not read the ini file and the locale again. Threads that get
  // here together each do the lookup and store their own result, which does no harm while the
  // facts are the same.
  g_countryTvNorm.store(ntsc ? kTvNormNtsc : kTvNormNotNtsc);
  return ntsc;
}

// Compares the norm of the user's country with the given one, or with the program's own if the
// pointer is null. If the program's norm was itself taken from the country, the two agree and no
// warning comes, so with null it takes a stored norm or an earlier answer that differs from the
// country.
bool ShowTvSystemWarning(const BYTE* programNtsc) {
  int standards = 0, code = 0;
  char name[kCountryNameSize] = {};
  // Turned into 0 or 1 to be comparable with the program's value. A given byte other than 0 or 1
  // equals neither and so leads to the warning.
  const int system = GetCountryTvStandard(&standards, &code, name) ? 1 : 0;
  const int program = programNtsc ? *programNtsc : (IsNtscCountry() ? 1 : 0);
  if (system == program) return false;
  const std::string programText = program == 1 ? GetResString(3653) : program == 0 ? GetResString(5541) : "";
  // The text for a country that has neither NTSC nor SECAM, and so also for one without a matching
  // row. NTSC is tested before SECAM, in line with the result of GetCountryTvStandard.
  std::string systemText = GetResString(3652);
  if (standards & kAnalogVideoNtscMask) systemText = GetResString(3653);
  else if (standards & kAnalogVideoSecamMask) systemText = GetResString(5540);
  CFlexReq requester(nullptr, 2);
  requester.SetButtonTextById(0, 2719);
  requester.SetDontShowAgainMode(2, "SHOW_TV_SYSTEM_PROBLEM_WARNING");
  requester.SetFlags(0x2000);
  requester.SetTextById(5539, systemText.c_str(), name, programText.c_str());
  requester.Run();
  // True tells that the norms differ and the requester was run; what Run returned is not passed
  // on.
  return true;
}

// The name is emptied first, so after a failure the caller's buffer holds no old text. A null name
// is allowed and just asks whether the code can be named.
bool GetCountryNameByCode(const int* code, char* name) {
  if (name) *name = 0;
  if (!code) return false;
  bool known = false;
  // Only codes of the standards table are accepted, even if the locale could name the country.
  for (const CountryTvRow& row : kCountryRows) known = known || row.code == *code;
  if (!known) return false;
  // The user's own country is named as the user's locale names it; every
  // other one, and the own one where the locale names no country, by the
  // program's table, whatever the process locale is.
  char own[kCountryNameSize] = {};
  int ownCode = 0;
  // The code reported here already follows the geographical id where there is one. With a German
  // locale and code 49, asking for 49 gives the locale's own "Deutschland", while 39 gives "Italy"
  // from the table.
  GetCountryTvStandard(nullptr, &ownCode, own);
  if (ownCode == *code && own[0]) {
    CopyName(name, own);
    return true;
  }
  const char* listed = TableCountryName(*code);
  if (!listed) return false;
  CopyName(name, listed);
  return true;
}

// Rebuilds the list from nothing. If no listed country has the selected code, the box is left
// without a selection.
void FillCountryList(HWND combo, long selectedCode) {
  if (!combo) return;
  ::SendMessage(combo, CB_RESETCONTENT, 0, 0);
  int32_t rows = 0;
  const CountryTvRow* table = CountryTvTable(&rows);
  std::set<int> listed;
  for (int32_t i = 0; i < rows; ++i) {
    const int code = table[i].code;
    char name[128] = {};
    // The code is entered in the set before its name is looked up, so further rows of the same
    // code are skipped whether or not the first gave a name: the four rows of code 41 make one
    // item.
    if (!listed.insert(code).second || !GetCountryNameByCode(&code, name) || !name[0]) continue;
    // Gives the index of the new item, which in a sorting combo box need not be the last one, so
    // the code and the selection are set through it. Negative values are errors, and the country
    // is then passed over.
    const LRESULT item = ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    if (item < 0) continue;
    ::SendMessage(combo, CB_SETITEMDATA, static_cast<WPARAM>(item), static_cast<LPARAM>(code));
    if (code == selectedCode) ::SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(item), 0);
  }
}

}  // namespace tvnorm

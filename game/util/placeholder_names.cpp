// Placeholder person and place names for content that has no real names yet.
#include "game/util/text_helpers.h"

namespace Tolvek::Extensions {

// Serves two fixed word lists, given names and place names, as read-only vectors held by the
// functions themselves. Each function builds its vector on the first call and returns a reference
// to that same vector afterwards, so the two can be called in either order and repeated calls copy
// nothing. Neither function picks an entry; that is left to the caller.
const std::vector<std::string_view>& TextHelpers::FirstNames() {
    // A string_view holds just a pointer and a length. That works here because string literals
    // live as long as the program; a view of a temporary std::string would dangle.
    static const std::vector<std::string_view> names = {
        "Gabe", "Cliff", "Tim", "Ron", "Jon", "John", "Mike", "Seth",
        "Alex", "Andy", "Ben", "Bill", "Bob", "Carl", "Chris", "Dan", "Dave", "Dean", "Eddie", "Eric",
        "Frank", "Fred", "Gary", "George", "Greg", "Hank", "Harry", "Ian", "Jack", "Jake", "James", "Jeff",
        "Jim", "Joe", "Josh", "Karl", "Keith", "Ken", "Kevin", "Kyle", "Larry", "Leo", "Luke", "Mark",
        "Matt", "Max", "Nate", "Neil", "Nick", "Noah", "Oscar", "Owen", "Paul", "Pete", "Phil", "Ray",
        "Rick", "Rob", "Roger", "Ross", "Ryan", "Sam", "Scott", "Sean", "Steve", "Ted", "Tom", "Tony",
        "Travis", "Troy", "Vince", "Walt", "Wayne", "Zack",
        "Jared", "Brad", "Jason",
    };
    return names;
}

// Built and shared the same way as FirstNames. The entries are not sorted ("Zenith" is followed by
// "Old Harbor"), so a binary search over them would not work.
const std::vector<std::string_view>& TextHelpers::CityNames() {
    // Must stay static: the function returns a reference, which a plain local would leave
    // dangling.
    static const std::vector<std::string_view> places = {
        "Alabama", "New York", "Old York", "Bangkok", "Lisbon", "Vee", "Agen", "Agon",
        "Ardok", "Arkansas", "Avalon", "Barrow", "Bellmoor", "Blackwater", "Bramble", "Brighton",
        "Brookfield", "Calder", "Camden", "Carrow", "Cedar Falls", "Clearwater", "Cobble", "Coldwell",
        "Copperton", "Crestwood", "Dalby", "Deepdale", "Dover", "Dunmore", "Eastwick", "Elmstead",
        "Elton", "Fairhaven", "Falkirk", "Fenwick", "Fernhill", "Foxley", "Galway", "Glenmore",
        "Goldcrest", "Granby", "Greenhill", "Hadley", "Harlow", "Hartford", "Hazelmere", "Highgate",
        "Hollow Creek", "Ironwood", "Ivybridge", "Kendal", "Kingsbury", "Lakeside", "Langley", "Larkspur",
        "Leeds", "Lindon", "Lowmoor", "Maple Ridge", "Marsh End", "Meadowbrook", "Millbrook", "Milton",
        "Mossley", "Newbury", "New Haven", "Northam", "Norwood", "Oakdale", "Oakham", "Old Bridge",
        "Old Mill", "Orchard Hill", "Oxley", "Pinecrest", "Pinewood", "Portland", "Quarry Bay", "Ravenhill",
        "Redwater", "Ridgeway", "Riverton", "Rockport", "Rosewood", "Rye", "Saltmarsh", "Sandford",
        "Shelby", "Silverton", "Southgate", "Springfield", "Stanton", "Stonebridge", "Stowe", "Summerfield",
        "Sunnyvale", "Thornbury", "Timberline", "Trenton", "Upton", "Valley Forge", "Wakefield", "Walden",
        "Westbrook", "Whitby", "Willow Creek", "Windham", "Winterfell", "Woodbury", "Yarrow", "York Mills",
        "Zenith", "Old Harbor", "New Harbor", "Amberley", "Ashford", "Beacon Hill", "Birchwood", "Castleton",
        "Dunwich", "Everton", "Greystone",
        "New Metropolis", "Old Clayton", "New Clayton",
    };
    return places;
}

}  // namespace Tolvek::Extensions

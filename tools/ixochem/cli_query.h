// The query structure of search and of draw --highlight: read once, from a
// file or a SMILES, and matched against every record the same way.
#pragma once

#include <string>

#include "cli_common.h"

namespace ixo::cli {

// How a query is compared with a record: atoms and connections only, bond
// types too, or bond types on aromatized copies of both (a ring matches
// whichever Kekule form either side draws).
enum TMatchMode { mmPlain, mmBondOrder, mmAromatic };

// The query: a file when a file of that name exists ("-" is standard
// input; its first record, read as the inputs are), else a SMILES. Neither:
// a missing file for names that look like one (reported, exit status 3), a
// usage error otherwise (UsageError set); both possibilities are named.
// Messages name the option the query came from (Option, e.g. "QUERY" or
// "--highlight").
bool ReadQuery(TRun& Run, const std::string& Option, const std::string& Query, TCTab& Tab,
               bool& UsageError);

// Whether Query occurs in Target, with the atoms of the match found marked
// in Matched. Target's ring attributes are worked out first.
bool MatchQuery(TCTab& Target, const TCTab& Query, TMatchMode Mode, AtFlagType& Matched);

}  // namespace ixo::cli

// Builds the shipped data files SD.DAT, CH.DAT and EVAP.DAT from the source
// tables in tools/sources/ (tab-separated, one header row).  The file
// contents are returned as strings so a test can compare them with the
// committed files byte for byte.
#pragma once

#include <string>
#include <vector>

#include "model/files/chemical_file.h"
#include "model/files/evap_file.h"
#include "model/files/station_file.h"

namespace korva::data {

// The example stations shipped in SD.DAT.
std::vector<StationRecord> example_stations();

// Every row of chemicals.tsv, numbered in order.  A blank cell is 0; a
// ceiling-only exposure limit goes into the STEL fields.
std::vector<ChemicalRecord> chemicals_from_table(const std::string& chemicals_tsv);

// The five rows of evap_fit.tsv, in record order.
std::vector<EvapRecord> evap_from_table(const std::string& evap_fit_tsv);

std::string sd_dat();
std::string ch_dat(const std::string& chemicals_tsv);
std::string evap_dat(const std::string& evap_fit_tsv);

}  // namespace korva::data

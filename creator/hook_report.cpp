/*
 * Writes a plain table of hook use, without shares or bars, and the closing lines of the bulletin.
 * The two functions are independent: the closing block starts with its own separator and so fits
 * after any report when the hook table is left out.
 */
#include "creator/hook_report.h"

#include <algorithm>
#include <string>

#include "common/mask.h"

namespace tallyx::creator {
namespace {

// Any count other than 0 means the hook was used, a negative one included.
bool someHookUsed(const StatsRecord& record) {
  return std::any_of(record.HookUses.begin(), record.HookUses.end(),
                     [](Counter uses) { return uses != 0; });
}

}  // namespace

void writeHookReport(const StatsRecord& record, const DayCounts& days, BulletinWriter& out) {
  if (!someHookUsed(record)) return;
  out.separator();
  out.heading("Menu Hook Activity Report ", stampOf(record.HookSetupDate, record.HookSetupTime));
  out.line(out.colour(Ink::LightGreen) + "    For A Period Covering: " + out.colour(Ink::White) +
           formatMask("##### Days", days.hook));
  out.line(out.colour(Ink::LightCyan) + "                        Total     Daily");
  out.line(out.colour(Ink::LightCyan) + "Name Of Menu Hook        Use     Average");
  // One used hook is enough to list them all, those with a count of 0 included. Ten uses in four
  // days give an average of 2.50.
  for (std::size_t hook = 0; hook < record.HookUses.size(); ++hook) {
    const Counter uses = record.HookUses[hook];
    out.line(out.colour(Ink::LightGreen) + text(record.HookNames[hook]) + "   " +
             out.colour(Ink::White) + formatMask("####", uses) + "   " +
             formatMask("####.##", averagePerDay(uses, days.hook)));
  }
}

void writeEndBlock(BulletinWriter& out) {
  out.separator();
  out.line(out.colour(Ink::LightCyan) + "End Of Report.   Thank You For Using Tallyx");
  out.separator();
}

}  // namespace tallyx::creator

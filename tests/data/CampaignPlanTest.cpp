/*
 * Checks campaign planning in three ways. First, each shared case in testsupport::kPlanCases goes
 * through PlanCampaign, and the result is either no plan with the expected message, or a plan
 * whose count, clock warning and PlanLine text match the case. Second, PlanOf is called directly
 * to check the arithmetic of the last measurement and the cut at the logger's last minute. Third,
 * the stamp formatters are checked at both ends of the range.
 */
#include <gtest/gtest.h>

#include <string>

#include "data/CampaignPlan.h"
#include "tests/support/PlanCases.h"

namespace {

TEST(CampaignPlan, MemoryAndClockDecideHowManyMeasurementsAndTheLast) {
  for (const auto& c : testsupport::kPlanCases) {
    SCOPED_TRACE(std::string(c.Name));
    // Checking the start text first means a case whose stamp and text disagree fails here, not
    // later as a puzzling plan line.
    ASSERT_EQ(data::StampIsoText(c.Start), c.StartText);
    const data::PlanVerdict verdict = data::PlanCampaign(
        {c.Sensors, std::string(c.Resolution), std::string(c.Interval), c.Start});
    // A Fits of zero marks a case that must be refused, where the message alone carries the
    // answer.
    if (c.Fits == 0) {
      EXPECT_FALSE(verdict.Plan.has_value());
      EXPECT_EQ(verdict.Message, c.Line);
      continue;
    }
    ASSERT_TRUE(verdict.Plan.has_value()) << verdict.Message;
    EXPECT_EQ(verdict.Plan->Fits, c.Fits);
    EXPECT_EQ(verdict.Plan->ClockEndsFirst, c.Warning);
    EXPECT_EQ(data::PlanLine(*verdict.Plan), c.Line);
  }
}

TEST(CampaignPlan, LastMeasurementIsStartPlusAllButOneIntervals) {
  const data::CampaignPlan plan = data::PlanOf({true, false, true, false}, true, 15, 12203430);
  EXPECT_EQ(plan.Fits, 8192);
  // Measurements fall at start, start+15 and so on, so the 8192nd is 8191 intervals on: 12203430 +
  // 122865 = 12326295.
  EXPECT_EQ(plan.Last, 12203430 + 8191 * 15);
  EXPECT_FALSE(plan.ClockEndsFirst);
}

TEST(CampaignPlan, ClockEndKeepsTheLastMeasurementAtOrBeforeTheLoggersLastMinute) {
  struct Case {
    logger::MinuteStamp start;
    std::int32_t interval;
    int fitsBeforeEnd;
    logger::MinuteStamp lastBeforeEnd;
  };
  // In the last case, 33 intervals reach 16768046 and a 34th would reach 16798045, which the
  // checks below require to lie past LastLoggerStamp.
  const Case cases[] = {
      {data::LastLoggerStamp, 29999, 1, data::LastLoggerStamp},
      {data::LastLoggerStamp - 1, 2, 1, data::LastLoggerStamp - 1},
      {data::LastLoggerStamp - 2, 2, 2, data::LastLoggerStamp},
      {15778079, 29999, 34, 15778079 + 33 * 29999},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    const data::CampaignPlan plan = data::PlanOf({true, true, true, true}, false, c.interval, c.start);
    ASSERT_TRUE(plan.ClockEndsFirst);
    EXPECT_EQ(plan.FitsBeforeClockEnd, c.fitsBeforeEnd);
    EXPECT_EQ(plan.LastBeforeClockEnd, c.lastBeforeEnd);
    EXPECT_LE(plan.LastBeforeClockEnd, data::LastLoggerStamp);
    EXPECT_GT(plan.LastBeforeClockEnd + c.interval, data::LastLoggerStamp);
  }
}

TEST(CampaignPlan, TimesReadAsPeopleAndMachinesWriteThem) {
  EXPECT_EQ(data::StampText(data::LastLoggerStamp), "24.11.2032 20:15");
  EXPECT_EQ(data::StampText(0), "1.1.2001 0:00");
  EXPECT_EQ(data::StampIsoText(data::LastLoggerStamp), "2032-11-24 20:15");
}

}  // namespace

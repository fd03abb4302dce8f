// The forms' activation rule on its own: sequences of the program's and the window system's events,
// and the forms whose OnActivate ran.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/window/ActivationRule.h"

namespace {

struct Form {
  char Name;
};

// Plays a script against the rule as a backend would: "show A" (Show()), "sys A" (the window system
// activates A: the echo of a Show() or the user's click), "leave" (the user goes to another
// application), "close A" (Close()). M is the main form.
class Session {
public:
  Session() {
    for (Form& form : forms_) rule_.Adopt(&form);
  }

  void Play(const std::string& script) {
    std::istringstream words(script);
    std::string event;
    while (words >> event) {
      if (event == "leave") {
        active_ = nullptr;
        rule_.ApplicationLeft();
        continue;
      }
      char name = 0;
      words >> name;
      Form& form = Named(name);
      if (event == "show") Show(form);
      if (event == "sys") {
        active_ = &form;
        if (rule_.SystemActivated(&form)) Activate(form);
      }
      if (event == "close" && rule_.CloseBringsMainForm(&form)) Show(*rule_.MainForm());
    }
  }

  std::string Ran;
  [[nodiscard]] char Remembered() const {
    return rule_.RememberedForm() != nullptr ? rule_.RememberedForm()->Name : '-';
  }

private:
  Form& Named(char name) {
    for (Form& form : forms_) {
      if (form.Name == name) return form;
    }
    ADD_FAILURE() << "no form " << name;
    return forms_[0];
  }
  void Show(Form& form) {
    if (rule_.Show(&form, active_ == &form)) Activate(form);
  }
  void Activate(Form& form) {
    rule_.Activating(&form);
    Ran += form.Name;
  }

  std::vector<Form> forms_{{'M'}, {'A'}, {'B'}};
  platform::ActivationRule<Form> rule_;
  Form* active_ = nullptr;
};

struct Case {
  const char* Rule;
  const char* Script;
  const char* Ran;
  char Remembered;
};

TEST(ActivationRuleTest, OnActivateRunsWhereTheRuleSaysAndNowhereElse) {
  const Case cases[] = {
      {"Show() runs OnActivate; the system's echo only confirms", "show M sys M show A sys A", "MA", 'A'},
      {"showing the remembered form again runs nothing", "show A sys A show A sys A", "A", 'A'},
      {"the system's activation of another form runs it", "show A sys A show B sys B sys A", "ABA", 'A'},
      {"a late echo of an earlier Show() runs nothing", "show A show B sys A sys B", "AB", 'B'},
      {"an echo consumes the requests before it, merged into it", "show A show B sys B sys A", "ABA", 'A'},
      {"the user's own move overtakes the echoes still expected", "show A sys B sys A", "ABA", 'A'},
      {"a return from another application never activates", "show A sys A show B sys B leave sys A", "AB", 'A'},
      {"a return to the same form neither", "show A sys A leave sys A", "A", 'A'},
      {"after the return, a move to another form activates again", "show A sys A leave sys B sys A", "AA", 'A'},
      {"an echo still expected when the user left is not waited for", "show A leave sys A sys B", "AB", 'B'},
      {"after a return, Show() of another form runs its OnActivate", "show A sys A leave sys B show A", "AA", 'A'},
      {"an activation since the return counts as the last one", "show A sys A leave show B sys M", "ABM", 'M'},
      {"closing the remembered form brings the main form to front", "show M sys M show A sys A close A", "MAM", 'M'},
      {"closing another form leaves the main form alone", "show M sys M show A sys A show B sys B close A", "MAB", 'B'},
      {"closing the main form brings nothing to front", "show M sys M close M", "M", 'M'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Rule) + ": " + c.Script);
    Session session;
    session.Play(c.Script);
    EXPECT_EQ(session.Ran, c.Ran);
    EXPECT_EQ(session.Remembered(), c.Remembered);
  }
}

TEST(ActivationRuleTest, AFormThatHasGoneIsNeitherRememberedNorMainNorAwaited) {
  Form main{'M'};
  Form other{'A'};
  platform::ActivationRule<Form> rule;
  rule.Adopt(&main);
  rule.Adopt(&other);
  ASSERT_TRUE(rule.Show(&main, false));
  rule.Activating(&main);
  rule.Forget(&main);
  EXPECT_EQ(rule.MainForm(), nullptr);
  EXPECT_EQ(rule.RememberedForm(), nullptr);
  // No echo is awaited for it: the next activation by the system is the user's.
  EXPECT_TRUE(rule.SystemActivated(&other));
}

}  // namespace

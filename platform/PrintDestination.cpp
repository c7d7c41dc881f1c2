/*
 * Keeps two process-wide factories as function-local statics: the default choice and an override.
 * OpenPrintDestination prefers the override and otherwise falls back to the default choice,
 * stopping the program when neither is set.
 */
#include "platform/PrintDestination.h"

#include <utility>

#include "platform/Contract.h"

namespace {

PrintDestinationFactory& DefaultChoice() {
  static PrintDestinationFactory choice;
  return choice;
}

PrintDestinationFactory& ChosenFactory() {
  static PrintDestinationFactory factory;
  return factory;
}

}  // namespace

void SetDefaultDestinationChoice(PrintDestinationFactory choice) { DefaultChoice() = std::move(choice); }

void SetPrintDestinationFactory(PrintDestinationFactory factory) { ChosenFactory() = std::move(factory); }

// Returns a copy, so a caller can install another factory and later put this one back.
PrintDestinationFactory PrintDestinationFactoryInForce() { return ChosenFactory(); }

std::unique_ptr<PrintDestination> OpenPrintDestination() {
  if (const PrintDestinationFactory& factory = ChosenFactory()) return factory();
  const PrintDestinationFactory& choice = DefaultChoice();
  // A program that prints sets its default choice at start.
  TAXPRINT_REQUIRE(choice);
  return choice();
}

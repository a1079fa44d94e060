// The type registry: classes found by exactly the full names they were registered under,
// created as what they were registered as, added as components, asked for static properties.
#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"

namespace {

// Who tells which class was really made behind a Base pointer. The virtual destructor is required,
// since a unique_ptr to Base deletes derived objects.
struct Base {
  virtual ~Base() = default;
  virtual std::string Who() const { return "base"; }
};
struct Derived : Base {
  std::string Who() const override { return "derived"; }
};
// Its one ordinary constructor takes an argument, so the registry has no way to build it from a
// name alone.
struct NeedsArgument : Base {
  explicit NeedsArgument(int) {}
};
// Shares no base with the other classes here, so asking for it as Base or as a component has to
// fail.
struct Unrelated {
  virtual ~Unrelated() = default;
};
class Probe : public engine::Component {};

TEST(TypeRegistry, FindsExactlyTheRegisteredFullNames) {
  engine::TypeRegistry registry;
  // As<Base> declares that the class may be asked for as Base; the full name is what lookups
  // compare.
  registry.Register<Derived>("Game.Sdk.Derived").As<Base>();
  registry.Register<Probe>("Game.Probe");

  const engine::RegisteredType* type = registry.GetTypeByFullName("Game.Sdk.Derived");
  ASSERT_NE(type, nullptr);
  EXPECT_EQ(type->FullName(), "Game.Sdk.Derived");
  // The short name is what follows the last dot. It is for display: looking it up finds nothing,
  // as the list of misses below shows, along with wrong case, a trailing space and a partial path.
  EXPECT_EQ(type->Name(), "Derived");
  for (const char* miss : {"Derived", "Game.Sdk.derived", "Game.Sdk.Derived ", "Sdk.Derived", ""})
    EXPECT_EQ(registry.GetTypeByFullName(miss), nullptr) << '"' << miss << '"';

  // Asserted, not expected, because the next check indexes the list.
  ASSERT_EQ(registry.All().size(), 2u);
  EXPECT_EQ(registry.All()[0]->FullName(), "Game.Sdk.Derived") << "registration order";
}

TEST(TypeRegistry, CreatesOnlyAsWhatAClassWasRegisteredAs) {
  engine::TypeRegistry registry;
  registry.Register<Derived>("Game.Derived").As<Base>();
  registry.Register<NeedsArgument>("Game.NeedsArgument").As<Base>();
  registry.Register<Unrelated>("Game.Unrelated");

  const auto* derived = registry.GetTypeByFullName("Game.Derived");
  std::unique_ptr<Base> made = derived->Create<Base>();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->Who(), "derived");
  // The registered class itself can be asked for too, without an As<Derived>.
  EXPECT_NE(derived->Create<Derived>(), nullptr);
  EXPECT_TRUE(derived->IsA<Base>());

  // No parameterless constructor: known, but cannot be created.
  const auto* needs = registry.GetTypeByFullName("Game.NeedsArgument");
  EXPECT_TRUE(needs->IsA<Base>());
  EXPECT_EQ(needs->Create<Base>(), nullptr);

  const auto* unrelated = registry.GetTypeByFullName("Game.Unrelated");
  EXPECT_FALSE(unrelated->IsA<Base>());
  // A type the class was not registered as gives null and does not throw, so callers have to check
  // the result.
  EXPECT_EQ(unrelated->Create<Base>(), nullptr);
  EXPECT_FALSE(unrelated->IsComponent());
}

TEST(TypeRegistry, ANameNamesOneClass) {
  engine::TypeRegistry registry;
  registry.Register<Derived>("Game.Derived").As<Base>();
  // Repeating a registration is harmless even without the As<Base>: the entry keeps the link from
  // the first one.
  EXPECT_NO_THROW(registry.Register<Derived>("Game.Derived"));
  EXPECT_EQ(registry.Count(), 1u) << "the same class again changes nothing";
  EXPECT_TRUE(registry.GetTypeByFullName("Game.Derived")->IsA<Base>()) << "and keeps what it had";
  // The name is already taken by a different class, so this must throw and not replace the entry.
  EXPECT_THROW(registry.Register<Unrelated>("Game.Derived"), engine::EngineError);
  EXPECT_THROW(registry.Register<Unrelated>(""), engine::EngineError);
}

TEST(TypeRegistry, AComponentClassIsAddedToAnObjectByName) {
  engine::TypeRegistry registry;
  registry.Register<Probe>("Game.Probe");
  registry.Register<Derived>("Game.Derived");
  engine::Engine eng;
  engine::SceneObject* object = eng.CreateObject("holder");

  const auto* probe = registry.GetTypeByFullName("Game.Probe");
  EXPECT_TRUE(probe->IsComponent());
  EXPECT_NE(probe->AddComponentTo(*object), nullptr);
  EXPECT_NE(object->Get<Probe>(), nullptr);
  // A class that is not a component gives null and leaves the object alone, so the count below
  // stays at 1.
  EXPECT_EQ(registry.GetTypeByFullName("Game.Derived")->AddComponentTo(*object), nullptr);
  EXPECT_EQ(object->ComponentCount(), 1u);
}

TEST(TypeRegistry, StaticPropertiesAreReadWhenAsked) {
  engine::TypeRegistry registry;
  std::string current = "first";
  // Registers a function and not a value. It captures `current` by reference, so that variable has
  // to outlive any read.
  registry.Register<Unrelated>("Game.Settings")
      .StaticProperty("Path", [&] { return std::any(current); });
  const auto* settings = registry.GetTypeByFullName("Game.Settings");
  EXPECT_TRUE(settings->HasStaticProperty("Path"));
  // Changed after registration: a value stored at that time would still read "first".
  current = "second";
  // any_cast needs the exact stored type, so the getter wraps a std::string. An unknown property
  // gives an empty any instead of throwing.
  EXPECT_EQ(std::any_cast<std::string>(settings->GetStaticProperty("Path")), "second");
  EXPECT_FALSE(settings->GetStaticProperty("Other").has_value());
}

TEST(TypeRegistry, AScopedRegistryIsCurrentForItsLifetime) {
  engine::TypeRegistry& process = engine::TypeRegistry::Current();
  {
    // While this object lives, Current() returns its registry. Its destructor puts the previous
    // one back, so what is registered here does not leak into the process-wide one.
    engine::ScopedTypeRegistry scoped;
    scoped->Register<Derived>("Game.ScopedOnly");
    EXPECT_EQ(&engine::TypeRegistry::Current(), &*scoped);
    EXPECT_NE(engine::TypeRegistry::Current().GetTypeByFullName("Game.ScopedOnly"), nullptr);
  }
  EXPECT_EQ(&engine::TypeRegistry::Current(), &process);
  EXPECT_EQ(process.GetTypeByFullName("Game.ScopedOnly"), nullptr);
}

}  // namespace

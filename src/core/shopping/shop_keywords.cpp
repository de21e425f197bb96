/*
 * Holds the keyword lists from which guessShopCategory builds its patterns, one list per aisle. A
 * longer keyword beats a shorter one wherever it stands, so a phrase is listed when one of its
 * words alone would lead to another aisle. Plurals in "s" or "es" are matched by the pattern and
 * need no entry, but a word listed only in the plural does not match its singular. Words must be
 * lower case, since names are lowered before matching.
 */
#include "core/shopping/shop_keywords.h"

namespace mp {

namespace {

// "strawberr", "blueberr" and "raspberr" are stems that isBerryStem must also list; otherwise they
// would get the ordinary plural pattern and miss "strawberry". "cherry" and "cherries" are both
// needed because the pattern adds only "s" or "es".
constexpr std::string_view kProduce[] = {
    "apple", "banana", "orange", "mandarin", "lemon", "lime", "grape", "berries", "strawberr", "blueberr",
    "raspberr", "mango", "avocado", "avo", "tomato", "potato", "sweet potato", "onion", "spring onion",
    "garlic", "carrot", "lettuce", "spinach", "broccoli", "broccolini", "cucumber", "capsicum", "zucchini",
    "mushroom", "celery", "pumpkin", "corn", "herbs", "basil", "parsley", "coriander", "mint", "ginger",
    "chilli", "fruit", "veg", "vegetable", "salad", "kale", "pear", "peach", "nectarine", "plum", "melon",
    "watermelon", "pineapple", "kiwi", "cauliflower", "green beans", "cabbage", "beetroot", "eggplant",
    "asparagus", "leek", "rocket", "snow peas", "bok choy", "cherry", "cherries", "passionfruit",
};

// "rolls" (5) gives way to "sausage rolls" (13) in the frozen list.
constexpr std::string_view kBakery[] = {
    "bread", "rolls", "bun", "bagel", "wrap", "tortilla", "croissant", "muffin", "crumpet", "pita",
    "sourdough", "loaf", "donut", "doughnut", "baguette", "focaccia", "scone",
};

// "smoked salmon" (13), "shaved ham" (10) and "fresh pasta" (11) outweigh "salmon", "ham" and
// "pasta" in other lists.
constexpr std::string_view kDeli[] = {
    "salami", "prosciutto", "hummus", "hommus", "dip", "olives", "tofu", "fresh pasta", "pesto", "shaved ham",
    "smoked salmon", "coleslaw", "quiche", "kimchi",
};

// "tuna steak" (10) keeps that name here; "tuna" alone belongs to the pantry list.
constexpr std::string_view kMeat[] = {
    "chicken", "beef", "mince", "steak", "pork", "bacon", "ham", "sausage", "snags", "lamb", "fish", "salmon",
    "tuna steak", "prawn", "turkey", "chops", "schnitzel", "meat", "ribs", "roast", "burger patties",
    "meatballs", "seafood", "barramundi", "drumsticks", "thighs", "chicken breast",
};

// "cream" (5) and "butter" (6) lose to longer phrases elsewhere, such as "ice cream" (9), "shaving
// cream" (13) and "peanut butter" (13).
constexpr std::string_view kDairy[] = {
    "milk", "cheese", "butter", "yoghurt", "yogurt", "cream", "sour cream", "egg", "margarine", "custard",
    "feta", "parmesan", "mozzarella", "cheddar", "haloumi", "halloumi", "ricotta", "oat milk", "soy milk",
    "almond milk", "thickened cream", "cream cheese",
};

// "canned" and "tinned" (6) win only over shorter words: "canned corn" lands here because "corn"
// has 4 letters. The hyphen in "weet-bix" survives normalisation, so the spelling without it needs
// an entry of its own.
constexpr std::string_view kPantry[] = {
    "rice", "pasta", "spaghetti", "noodle", "flour", "sugar", "salt", "pepper", "oil", "olive oil", "vinegar",
    "sauce", "tomato sauce", "tomato paste", "tinned tomatoes", "canned tomatoes", "diced tomatoes",
    "bbq sauce", "soy sauce", "pasta sauce", "ketchup", "mayo", "mayonnaise", "mustard", "cereal", "oats",
    "muesli", "weet-bix", "weetbix", "honey", "jam", "peanut butter", "vegemite", "nutella", "spread",
    "canned", "tinned", "baked beans", "beans", "lentil", "chickpea", "stock", "chicken stock", "beef stock",
    "vegetable stock", "stock cubes", "spice", "paprika", "cumin", "cinnamon", "oregano", "soup", "coffee",
    "tea", "tea bags", "cocoa", "milo", "baking powder", "baking soda", "bicarb", "yeast", "breadcrumbs",
    "nuts", "almonds", "cashews", "seeds", "sultanas", "coconut milk", "coconut cream", "curry paste", "taco",
    "canned tuna", "tuna", "gravy", "maple syrup", "vanilla", "cake mix", "icing sugar", "cornflour",
    "couscous", "quinoa", "two minute noodles", "salsa", "sweet chilli sauce", "garlic bread mix",
};

// "mints" is listed although "mint" in the produce list also matches it: 5 letters beat 4, so
// "mints" comes here and "mint" stays there. "muesli bar" (10) likewise beats "muesli" (6).
constexpr std::string_view kSnacks[] = {
    "chips", "chocolate", "biscuit", "bikkies", "cookie", "cracker", "lollies", "candy", "popcorn",
    "muesli bar", "snack", "tim tam", "pretzel", "rice crackers", "jelly", "marshmallow", "gum", "mints",
    "chocolate milk powder",
};

// "apple juice" needs its own entry: "apple" and "juice" both have 5 letters, and on that tie the
// earlier produce list would win. "ginger beer" (11) beats "ginger" (6) in the same way as other
// phrases.
constexpr std::string_view kDrinks[] = {
    "water", "sparkling water", "mineral water", "juice", "orange juice", "apple juice", "soft drink", "coke",
    "cola", "pepsi", "lemonade", "beer", "wine", "cider", "spirits", "vodka", "gin", "whisky", "soda",
    "kombucha", "cordial", "energy drink", "iced tea", "iced coffee", "tonic", "ginger beer", "sports drink",
};

// "frozen berries" (14) is needed because "berries" (7) is longer than "frozen" (6) and would send
// the name to produce.
constexpr std::string_view kFrozen[] = {
    "frozen", "ice cream", "icecream", "ice blocks", "icy poles", "frozen peas", "pizza", "nuggets",
    "fish fingers", "frozen chips", "frozen veg", "frozen berries", "ice", "dim sims", "pies",
    "sausage rolls", "hash browns", "gelato",
};

// "dish soap" (9) beats the plain "soap" (4) of the personal care list.
constexpr std::string_view kHousehold[] = {
    "toilet paper", "paper towel", "tissues", "detergent", "dishwashing", "dishwasher tablets", "dish soap",
    "laundry", "washing powder", "washing liquid", "fabric softener", "bleach", "cleaner", "spray and wipe",
    "sponge", "bin bags", "bin liners", "garbage bags", "foil", "cling wrap", "glad wrap", "baking paper",
    "batteries", "light bulb", "globe", "matches", "candles", "chux", "scourer", "air freshener",
    "zip lock bags", "sandwich bags", "napkins", "serviettes", "pegs", "fly spray", "insect spray",
    "rubber gloves", "mop", "broom",
};

// "shaving cream" (13) keeps that name out of dairy, where "cream" (5) would take it.
constexpr std::string_view kPersonal[] = {
    "shampoo", "conditioner", "soap", "body wash", "toothpaste", "toothbrush", "deodorant", "razor",
    "shaving cream", "moisturiser", "moisturizer", "sunscreen", "tampons", "pads", "cotton buds",
    "cotton balls", "floss", "hand wash", "hand soap", "mouthwash", "lip balm", "hair gel", "face wash",
    "nail polish remover", "hairspray",
};

// "baby" (4) is a weak fallback: "baby spinach" goes to produce by length (7), and "baby corn" by
// the tie rule, as produce comes earlier.
constexpr std::string_view kBaby[] = {
    "nappies", "nappy", "baby wipes", "wipes", "formula", "baby food", "baby", "dummy", "nappy bags",
};

// The bare "dog" and "cat" (3) decide only when no longer keyword matches; "dog shampoo" goes to
// personal care through "shampoo" (7).
constexpr std::string_view kPets[] = {
    "dog food", "cat food", "kitty litter", "cat litter", "pet food", "dog treats", "cat treats", "dog",
    "cat", "bird seed", "flea",
};

// A hyphen, a space and no gap are different texts after normalisation, hence the separate
// spellings of "bandaid".
constexpr std::string_view kPharmacy[] = {
    "panadol", "paracetamol", "ibuprofen", "nurofen", "vitamins", "vitamin", "bandaid", "band-aid",
    "band aids", "antihistamine", "cough", "medicine", "aspirin", "antiseptic", "throat lozenges", "lozenges",
    "eye drops", "hayfever", "sudafed", "probiotic", "first aid",
};

}  // namespace

// Each category must equal an id in shopCategories, because the guess is stored as the item's
// category and looked up there by exact text. Moving a row changes which aisle wins ties.
const std::array<ShopKeywords, 14> _shopKeywords{{
    {"produce", kProduce},
    {"bakery", kBakery},
    {"deli", kDeli},
    {"meat", kMeat},
    {"dairy", kDairy},
    {"pantry", kPantry},
    {"snacks", kSnacks},
    {"drinks", kDrinks},
    {"frozen", kFrozen},
    {"household", kHousehold},
    {"personal", kPersonal},
    {"baby", kBaby},
    {"pets", kPets},
    {"pharmacy", kPharmacy},
}};

}  // namespace mp

#pragma once

#include "client/things/thingcategory.h"
#include "framework/geometry/color.h"

#include <cstdint>
#include <string>

// The look of a creature: a look type (or an item look through its aux id) with its mount, familiar, wings,
// aura, effect and shader, four colour indexes with their palette colours, and the addons. A new outfit has no
// category and white colours although its indexes are 0; each colour follows its index from its first setter
// call on.
class Outfit
{
public:
    ThingCategory getCategory() const { return m_category; }
    void setCategory(ThingCategory category) { m_category = category; }
    bool isCreature() const { return m_category == ThingCategoryCreature; }
    bool isItem() const { return m_category == ThingCategoryItem; }
    bool isEffect() const { return m_category == ThingCategoryEffect; }
    bool isInvalid() const { return m_category == ThingInvalidCategory; }
    // Set by a transforming attached effect for the time it lasts.
    bool isTemp() const { return m_temp; }
    void setTemp(bool temp) { m_temp = temp; }
    // The look type.
    uint16_t getId() const { return m_id; }
    void setId(uint16_t id) { m_id = id; }
    // The item of an item look.
    uint16_t getAuxId() const { return m_auxId; }
    void setAuxId(uint16_t auxId) { m_auxId = auxId; }
    uint16_t getMount() const { return m_mount; }
    bool hasMount() const { return m_mount != 0; }
    void setMount(uint16_t mount) { m_mount = mount; }
    uint16_t getFamiliar() const { return m_familiar; }
    void setFamiliar(uint16_t familiar) { m_familiar = familiar; }
    uint16_t getWings() const { return m_wings; }
    void setWings(uint16_t wings) { m_wings = wings; }
    uint16_t getAura() const { return m_aura; }
    void setAura(uint16_t aura) { m_aura = aura; }
    uint16_t getEffect() const { return m_effect; }
    void setEffect(uint16_t effect) { m_effect = effect; }
    const std::string& getShader() const { return m_shader; }
    void setShader(const std::string& shader) { m_shader = shader; }
    uint8_t getAddons() const { return m_addons; }
    void setAddons(uint8_t addons) { m_addons = addons; }

    // Each stores the colour index with its colour of the outfit palette; the same index again changes nothing.
    void setHead(uint8_t index);
    void setBody(uint8_t index);
    void setLegs(uint8_t index);
    void setFeet(uint8_t index);
    uint8_t getHead() const { return m_head; }
    uint8_t getBody() const { return m_body; }
    uint8_t getLegs() const { return m_legs; }
    uint8_t getFeet() const { return m_feet; }
    const Color& getHeadColor() const { return m_headColor; }
    const Color& getBodyColor() const { return m_bodyColor; }
    const Color& getLegsColor() const { return m_legsColor; }
    const Color& getFeetColor() const { return m_feetColor; }

    // The colour indexes back to 0 (white), no mount, familiar, wings, aura or effect, the default shader;
    // the look itself and the addons stay.
    void resetClothes();

    // The same look: the temporary mark and the colours, which follow the indexes, are not compared.
    bool operator==(const Outfit& other) const;

private:
    ThingCategory m_category{ThingInvalidCategory};
    bool m_temp{false};
    uint16_t m_id{0};
    uint16_t m_auxId{0};
    uint16_t m_mount{0};
    uint16_t m_familiar{0};
    uint16_t m_wings{0};
    uint16_t m_aura{0};
    uint16_t m_effect{0};
    std::string m_shader;
    uint8_t m_head{0};
    uint8_t m_body{0};
    uint8_t m_legs{0};
    uint8_t m_feet{0};
    uint8_t m_addons{0};
    Color m_headColor;
    Color m_bodyColor;
    Color m_legsColor;
    Color m_feetColor;
};

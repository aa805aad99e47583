-- Outcomes the runner must tell apart; the C++ test knows the line numbers below.
describe("outcomes", function()
    local seen
    before_each(function() seen = "fresh" end)

    it("passes", function() expect(seen).to_be("fresh") end)

    it("fails an assertion", function()
        expect(1 + 1).to_be(3)
    end)

    it("meets an error in the game", function()
        Game.explode()
    end)

    it("names <odd> & \"quoted\" things", function() expect({ 1, { 2 } }).to_equal({ 1, { 3 } }) end)
end)

describe("frames", function()
    it("frames(n) runs exactly n engine frames", function()
        local before = Game.ticks
        frames(5)
        expect(Game.ticks - before).to_be(5)
    end)

    it("wait(s) runs frames until s seconds of game time have passed", function()
        local start = Time.time
        wait(0.5)
        expect(Time.time - start).to_be_near(0.5, 1 / 60 + 1e-6)
    end)

    it("tap reaches a button through the input service", function()
        tap(200, 150)
        expect(Game.clicks).to_be(1)
        Leaked = true
    end)
end)

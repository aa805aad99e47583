it("each file starts in a fresh engine", function()
    expect(Leaked).to_be_nil()
    expect(Game.clicks).to_be(0)
end)
